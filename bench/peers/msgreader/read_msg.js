#!/usr/bin/env node
// Reads .msg files with @kenjiuno/msgreader for bench/msg_differential.py.
//
//   node bench/peers/msgreader/read_msg.js FILE.msg...
//
// Writes one JSON line per file, in order: {"file", "subject", "from",
// "to", "cc", "date", "text", "html", "rtf", "attachments", "encoding"}
// or {"file", "failed"}. 8-bit strings are decoded with the message's own
// code page: the code page property, else the one of the message's locale,
// else the charset named in the transport headers, else windows-1252. The
// package decodes them as Latin-1 unless told (its ansiEncoding option).
'use strict';
const fs = require('fs');
const path = require('path');
const MsgReader = require(path.join(__dirname, 'node_modules', '@kenjiuno', 'msgreader')).default;
const iconv = require(path.join(__dirname, 'node_modules', 'iconv-lite'));

const PR_MESSAGE_CODEPAGE = '3ffd0003';
const PR_MESSAGE_LOCALE_ID = '3ff10003';
const PR_INTERNET_CPID = '3fde0003';

// The ANSI code page of a Windows locale, by its primary language.
const CODEPAGE_OF_LANGUAGE = {
  0x01: 1256, 0x02: 1251, 0x04: 936, 0x05: 1250, 0x08: 1253, 0x0d: 1255, 0x0e: 1250,
  0x11: 932, 0x12: 949, 0x15: 1250, 0x18: 1250, 0x19: 1251, 0x1a: 1250, 0x1b: 1250,
  0x1c: 1250, 0x1e: 874, 0x1f: 1254, 0x22: 1251, 0x23: 1251, 0x24: 1250, 0x25: 1257,
  0x26: 1257, 0x27: 1257, 0x29: 1256, 0x2a: 1258, 0x2f: 1251,
};

function localeCodepage(lcid) {
  if (lcid === 0x0404 || lcid === 0x0c04 || lcid === 0x1404) return 950;  // Chinese, traditional
  return CODEPAGE_OF_LANGUAGE[lcid & 0x3ff];
}

function encodingName(codepage) {
  if (codepage === undefined || codepage === null) return undefined;
  const names = { 65001: 'utf8', 20866: 'koi8-r', 21866: 'koi8-u', 28591: 'latin1', 1200: 'utf16le' };
  const name = names[codepage] || (codepage >= 28592 && codepage <= 28605
    ? 'iso-8859-' + (codepage - 28590) : 'cp' + codepage);
  return iconv.encodingExists(name) ? name : undefined;
}

function headerCharset(headers) {
  const m = /charset\s*=\s*"?([A-Za-z0-9_.:-]+)/i.exec(headers || '');
  return m && iconv.encodingExists(m[1]) ? m[1].toLowerCase() : undefined;
}

function rawValue(props, tag) {
  const prop = (props || []).find(p => p.propertyTag === tag);
  return prop ? prop.value : undefined;
}

function chooseEncoding(buffer) {
  const probe = new MsgReader(buffer);
  probe.parserConfig = { includeRawProps: true };
  const data = probe.getFileData();
  return encodingName(rawValue(data.rawProps, PR_MESSAGE_CODEPAGE))
    || encodingName(localeCodepage(rawValue(data.rawProps, PR_MESSAGE_LOCALE_ID)))
    || headerCharset(data.headers)
    || 'cp1252';
}

function address(smtp, email) {
  if (smtp) return smtp;
  return email || '';
}

function htmlText(data) {
  if (data.bodyHtml) return data.bodyHtml;
  if (!data.html) return null;
  const encoding = encodingName(data.internetCodepage) || 'utf8';
  return iconv.decode(Buffer.from(data.html), encoding);
}

function date(data) {
  const text = data.clientSubmitTime || data.messageDeliveryTime;
  if (!text) return null;
  const ms = Date.parse(text);
  return Number.isNaN(ms) ? null : Math.floor(ms / 1000);
}

function readOne(file) {
  const buffer = fs.readFileSync(file);
  const encoding = chooseEncoding(buffer);
  const reader = new MsgReader(buffer);
  reader.parserConfig = { ansiEncoding: encoding };
  const data = reader.getFileData();
  if (data.error) return { file, failed: String(data.error) };
  const recipients = kind => (data.recipients || [])
    .filter(r => (r.recipType || 'to') === kind)
    .map(r => [r.name || '', address(r.smtpAddress, r.email)]);
  const attachments = (data.attachments || []).map(a => {
    const embedded = !!a.innerMsgContent;
    let size = null;
    if (!embedded) {
      try {
        size = reader.getAttachment(a).content.length;
      } catch (e) {
        size = a.contentLength === undefined ? null : a.contentLength;
      }
    }
    return {
      name: a.fileName || a.name || null, size, embedded,
      hidden: !!a.attachmentHidden, cid: a.pidContentId || null,
    };
  });
  const sender = address(data.senderSmtpAddress, data.senderEmail);
  return {
    file, encoding,
    subject: data.subject === undefined ? null : data.subject,
    from: data.senderName || sender ? [data.senderName || '', sender] : null,
    to: recipients('to'), cc: recipients('cc'),
    date: date(data),
    text: data.body === undefined ? null : data.body,
    html: htmlText(data),
    rtf: !!data.compressedRtf,
    attachments,
  };
}

for (const file of process.argv.slice(2)) {
  let result;
  try {
    result = readOne(file);
  } catch (e) {
    result = { file, failed: `${e.name}: ${e.message}`.slice(0, 300) };
  }
  process.stdout.write(JSON.stringify(result) + '\n');
}
