#include "mail/message.h"

#include "mail/date_header.h"
#include "mail/encoded_words.h"
#include "mail/header_params.h"
#include "mail/message_reader.h"
#include "shared/text_util.h"

namespace vellox {

EmailAddress& Message::From() {
  if (FromList.Count() == 0) FromList.Add();
  return FromList[0];
}

void Message::Clear() {
  CCList.Clear();
  BccList.Clear();
  FromList.Clear();
  ReplyTo.Clear();
  Recipients.Clear();
  NewsGroups.clear();
  Headers.Clear();
  Boundaries.Clear();
  Body.clear();
  Parts.clear();  // destroying attachment parts deletes their data files
  Date.reset();
  Priority = MessagePriority::Normal;
  Encoding = MessageEncoding::Default;
  SinglePartBody = false;
  Organization.clear();
  References.clear();
  Subject.clear();
  ContentType.clear();
  CharSet.clear();
  ContentTransferEncoding.clear();
  ContentDisposition.clear();
  MessageId.clear();
  Sender.SetText("");
  ReceiptRecipient.SetText("");
}

void Message::LoadFromMessageStream(ByteSource& source, bool headersOnly) {
  Clear();
  MessageReader client;
  client.ReadMessage(*this, source, headersOnly);
}

void Message::ApplyHeaders() {
  ContentType = Headers.ValueOf("Content-Type");
  if (!ContentType.empty()) {
    RebuiltHeader r = RemoveHeaderParam(ContentType, "charset", HeaderQuoting::Mime);
    ContentType = std::move(r.value);
    CharSet = std::move(r.oldValue);
    if (CharSet.empty() && HeaderMediaTypeIs(ContentType, "text")) CharSet = "us-ascii";
  } else {
    ContentType = "text/plain";
    CharSet = "us-ascii";
  }
  ContentTransferEncoding = Headers.ValueOf("Content-Transfer-Encoding");
  ContentDisposition = Headers.ValueOf("Content-Disposition");
  std::string unfolded;  // a subject can be far longer than any other field
  Subject = DecodeHeaderText(Headers.ValueViewOf("Subject", unfolded));
  DecodeAddressList(Headers.ValueOf("From"), FromList);
  MessageId = EnsureAngleBrackets(Headers.ValueOf("Message-Id"));
  NewsGroups = SplitCommaList(Headers.ValueOf("Newsgroups"));
  DecodeAddressList(Headers.ValueOf("To"), Recipients);
  DecodeAddressList(Headers.ValueOf("Cc"), CCList);
  DecodeAddressList(Headers.ValueOf("Bcc"), BccList);
  Organization = Headers.ValueOf("Organization");
  InReplyTo = EnsureAngleBrackets(Headers.ValueOf("In-Reply-To"));
  ReceiptRecipient.SetText(Headers.ValueOf("Disposition-Notification-To"));
  if (ReceiptRecipient.Text().empty()) ReceiptRecipient.SetText(Headers.ValueOf("Return-Receipt-To"));
  References = Headers.ValueOf("References");
  DecodeAddressList(Headers.ValueOf("Reply-To"), ReplyTo);
  Date = ParseDateHeader(Headers.ValueOf("Date"));
  Sender.SetText(Headers.ValueOf("Sender"));

  Priority = MessagePriority::Normal;
  for (const char* name : {"X-Priority", "Priority", "Importance", "X-MSMail-Priority"}) {
    const std::string value = Headers.ValueOf(name);
    if (!value.empty()) {
      Priority = ParsePriority(value);
      break;
    }
  }

  RebuiltHeader r = RemoveHeaderParam(ContentType, "boundary", HeaderQuoting::Mime);
  ContentType = std::move(r.value);
  if (!r.oldValue.empty()) Boundaries.Push(std::move(r.oldValue), -1);

  Encoding = Headers.ValueOf("MIME-Version").empty() ? MessageEncoding::PlainText : MessageEncoding::Mime;
}

MessagePriority ParsePriority(std::string_view text) {
  const std::string lower = LowerCase(text);
  if (lower.find("non-urgent") != std::string::npos || lower.find("low") != std::string::npos)
    return MessagePriority::Lowest;
  if (lower.find("urgent") != std::string::npos || lower.find("high") != std::string::npos)
    return MessagePriority::Highest;
  std::string_view word = Trim(text);
  word = word.substr(0, word.find(' '));
  int value = 3;
  if (!word.empty() && word.size() <= 9) {
    size_t i = (word[0] == '+' || word[0] == '-') ? 1 : 0;
    int parsed = 0;
    bool digits = i < word.size();
    for (; i < word.size(); ++i) {
      if (word[i] < '0' || word[i] > '9') {
        digits = false;
        break;
      }
      parsed = parsed * 10 + (word[i] - '0');
    }
    if (digits) value = word[0] == '-' ? -parsed : parsed;
  }
  switch (value) {
    case 1: return MessagePriority::Highest;
    case 2: return MessagePriority::High;
    case 4: return MessagePriority::Low;
    case 5: return MessagePriority::Lowest;
    default: return MessagePriority::Normal;
  }
}

}  // namespace vellox
