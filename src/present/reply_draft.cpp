/*
 * Builds a reply or a forward from a shown message and writes it as a mailto: address.
 * DraftSourceOf takes what a draft needs; MakeDraft picks the recipients, keeping only plain
 * addresses and each once, sets the subject, and quotes the body or puts it under a block of
 * header fields. MailtoAddress then percent-encodes everything and cuts the body between lines to
 * fit a byte limit. The body is the plain text, else the HTML turned to text.
 */
#include "present/reply_draft.h"

#include <algorithm>

#include "present/date_text.h"
#include "present/header_rows.h"
#include "present/html_text.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

// The body's lines, without their line ends and without the empty lines
// that close it.
std::vector<std::string_view> LinesOf(std::string_view text) {
  // Splits on LF and drops a CR before it. A final "\n" adds no empty line, because the loop stops
  // once start reaches the size: "a\r\nb\n\n" gives "a", "b" and "", and the blank one is then
  // popped.
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
  return lines;
}

// Whether `subject` starts with one of `prefixes` followed by a colon,
// blanks allowed before it.
bool HasPrefix(std::string_view subject, std::initializer_list<std::string_view> prefixes) {
  // The prefix must be followed, after blanks, by ':': "Re : x" counts, "Rex: y" does not, and a
  // bare "Re" is too short to count.
  const std::string_view text = Trim(subject);
  for (const std::string_view prefix : prefixes) {
    if (text.size() <= prefix.size() || !SameText(text.substr(0, prefix.size()), prefix)) continue;
    const std::string_view rest = TrimLeft(text.substr(prefix.size()));
    if (!rest.empty() && rest.front() == ':') return true;
  }
  return false;
}

bool IsAtomPunctuation(char c) {
  return std::string_view("!#$%&*+-/=?^_{|}~.").find(c) != std::string_view::npos;
}

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Adds the plain addresses of `list` not in `seen` yet.
void AddAddresses(const std::vector<EmailAddress>& list, std::vector<std::string>& into,
                  std::vector<std::string>& seen) {
  // `seen` is shared between calls, so in a reply to all an address in both To and Cc lands in To
  // only, and the sender is not named twice.
  for (const EmailAddress& item : list) {
    const std::string address(Trim(item.Address()));
    if (!IsPlainMailAddress(address)) continue;
    const bool known = std::any_of(seen.begin(), seen.end(),
                                   [&](const std::string& s) { return SameText(s, address); });
    if (known) continue;
    seen.push_back(address);
    into.push_back(address);
  }
}

// Only a plain address makes Reply-To count; a Reply-To holding none falls back to From.
bool HasPlainAddress(const std::vector<EmailAddress>& list) {
  return std::any_of(list.begin(), list.end(), [](const EmailAddress& item) {
    return IsPlainMailAddress(Trim(item.Address()));
  });
}

// The sender as the reply's first line names them: the name, else the address.
std::string SenderName(const EmailAddress& from) {
  // The name, else the comment, else the bare address.
  const std::string name(Trim(from.Name()));
  if (!name.empty()) return name;
  if (!Trim(from.Comment()).empty()) return std::string(Trim(from.Comment()));
  return std::string(Trim(from.Address()));
}

std::string BodyText(const DraftSource& source) {
  // The HTML is converted only when there is no plain text at all.
  return source.Text.empty() && !source.Html.empty() ? HtmlToText(source.Html) : source.Text;
}

std::string QuotedBody(const DraftSource& source, const InterfaceStrings& strings) {
  const std::string sender = SenderName(source.From);
  // The leading "\n" leaves an empty line above the introduction for the reply's own text.
  std::string body = "\n";
  // The date first: the sender's name is the value a person wrote, never
  // read again for a placeholder.
  body += source.Date ? WithName(WithName(strings[UiText::ReplyIntroduction], DateText(source.Date)),
                                 sender)
                      : WithName(strings[UiText::ReplyIntroductionNoDate], sender);
  body += '\n';
  const std::string text = BodyText(source);
  for (const std::string_view line : LinesOf(text)) {
    // An empty line becomes a lone ">", and a line already quoted gets ">" with no blank, so
    // nested quotes stay packed as ">>".
    if (line.empty())
      body += ">";
    else if (line.front() == '>')
      body.append(">").append(line);
    else
      body.append("> ").append(line);
    body += '\n';
  }
  return body;
}

std::string ForwardedBody(const DraftSource& source, const InterfaceStrings& strings) {
  // Fields with an empty value are left out of the block; the forwarded body is copied as it is,
  // unquoted.
  std::string body = "\n\n" + strings[UiText::ForwardedHeading] + "\n";
  const auto field = [&](UiText label, const std::string& value) {
    if (!value.empty()) body += strings[label] + ": " + value + "\n";
  };
  const auto list = [](const std::vector<EmailAddress>& items) {
    std::string text;
    for (const std::string& item : AddressRowTexts(items)) text += (text.empty() ? "" : ", ") + item;
    return text;
  };
  field(UiText::Subject, source.Subject);
  if (source.Date) field(UiText::Date, DateText(source.Date));
  field(UiText::From, AddressRowText(source.From));
  field(UiText::To, list(source.To));
  field(UiText::Cc, list(source.Cc));
  body += "\n";
  const std::string text = BodyText(source);
  for (const std::string_view line : LinesOf(text)) body.append(line).append("\n");
  return body;
}

// The RFC 3986 unreserved characters are kept, and "@" only where `keepAt` says so; every other
// byte, each byte of a UTF-8 sequence included, becomes %XX in upper-case hex. A space gives %20,
// and "é" (C3 A9) gives %C3%A9.
void AppendEncoded(std::string& out, std::string_view text, bool keepAt) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    if (IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || (keepAt && c == '@')) {
      out += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
}

std::string Encoded(std::string_view text) {
  std::string out;
  AppendEncoded(out, text, false);
  return out;
}

}  // namespace

DraftSource DraftSourceOf(const ExtractedMessage& message) {
  DraftSource source;
  source.From = message.From;
  source.To = message.To;
  source.Cc = message.Cc;
  source.ReplyTo = message.ReplyTo;
  source.Subject = message.Subject;
  source.Date = message.Date;
  // The plain text wins once it holds more than blanks; otherwise only the HTML is set, so
  // BodyText converts it.
  if (!Trim(message.Plain).empty())
    source.Text = message.Plain;
  else
    source.Html = message.Html;
  return source;
}

std::string ReplySubject(std::string_view subject) {
  const std::string text(Trim(subject));
  // "re: hi" stays as it is; "hi" becomes "Re: hi"; an empty subject becomes "Re: ".
  return HasPrefix(text, {"Re"}) ? text : "Re: " + text;
}

std::string ForwardSubject(std::string_view subject) {
  const std::string text(Trim(subject));
  return HasPrefix(text, {"Fwd", "Fw"}) ? text : "Fwd: " + text;
}

bool IsPlainMailAddress(std::string_view address) {
  const size_t at = address.find('@');
  // Exactly one "@", with something on both sides, and at most 254 bytes. Quotes, backslashes,
  // commas and blanks fail the character tests below, so "a@b" passes and "\"a\"@b" does not.
  if (at == 0 || at == std::string_view::npos || at + 1 >= address.size() ||
      address.find('@', at + 1) != std::string_view::npos || address.size() > 254)
    return false;
  const std::string_view local = address.substr(0, at);
  const std::string_view domain = address.substr(at + 1);
  const auto nonAscii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
  return std::all_of(local.begin(), local.end(),
                     [&](char c) { return IsAsciiAlnum(c) || IsAtomPunctuation(c) || nonAscii(c); }) &&
         std::all_of(domain.begin(), domain.end(), [&](char c) {
           return IsAsciiAlnum(c) || c == '-' || c == '.' || nonAscii(c);
         });
}

Draft MakeDraft(const DraftSource& source, DraftKind kind, const InterfaceStrings& strings) {
  Draft draft;
  if (kind == DraftKind::Forward) {
    draft.Subject = ForwardSubject(source.Subject);
    draft.Body = ForwardedBody(source, strings);
    return draft;
  }
  // Forward returns earlier with no recipients. A reply goes to Reply-To when it has a plain
  // address, else to From; a reply to all then adds To into To and Cc into Cc, skipping anything
  // already taken.
  std::vector<std::string> seen;
  if (HasPlainAddress(source.ReplyTo))
    AddAddresses(source.ReplyTo, draft.To, seen);
  else
    AddAddresses({source.From}, draft.To, seen);
  if (kind == DraftKind::ReplyAll) {
    AddAddresses(source.To, draft.To, seen);
    AddAddresses(source.Cc, draft.Cc, seen);
  }
  draft.Subject = ReplySubject(source.Subject);
  draft.Body = QuotedBody(source, strings);
  return draft;
}

std::string MailtoAddress(const Draft& draft, size_t maxBytes) {
  std::string uri = "mailto:";
  // The recipients sit before "?" without a parameter name. The first parameter takes "?" and
  // later ones "&"; the subject is always written, even when empty, and the body is left out when
  // empty.
  for (size_t i = 0; i < draft.To.size(); ++i) {
    if (i > 0) uri += ',';
    AppendEncoded(uri, draft.To[i], true);
  }
  char separator = '?';
  const auto parameter = [&](std::string_view name) {
    uri += separator;
    uri += name;
    uri += '=';
    separator = '&';
  };
  if (!draft.Cc.empty()) {
    parameter("cc");
    for (size_t i = 0; i < draft.Cc.size(); ++i) {
      if (i > 0) uri += ',';
      AppendEncoded(uri, draft.Cc[i], true);
    }
  }
  parameter("subject");
  AppendEncoded(uri, draft.Subject, false);
  if (draft.Body.empty()) return uri;
  parameter("body");
  // Line by line, so that a cut falls between lines.
  static const std::string kCut = Encoded("[...]\r\n");
  const std::vector<std::string_view> lines = [&] {
    std::vector<std::string_view> all;
    size_t start = 0;
    const std::string_view body = draft.Body;
    while (start < body.size()) {
      size_t end = body.find('\n', start);
      if (end == std::string_view::npos) end = body.size();
      all.push_back(body.substr(start, end - start));
      start = end + 1;
    }
    return all;
  }();
  for (const std::string_view line : lines) {
    const std::string encoded = Encoded(std::string(line) + "\r\n");
    // A line is taken only if the marker would still fit after it. With 80 bytes written, a line
    // of 10 encoded bytes and maxBytes 100, 80 + 10 + 15 = 105 > 100, so the marker is appended
    // instead, for 95 bytes in all.
    if (uri.size() + encoded.size() + kCut.size() > maxBytes) {
      uri += kCut;
      break;
    }
    uri += encoded;
  }
  return uri;
}

}  // namespace vellox
