/*
 * Fills the message model from its header lines. ReadHeaderValues reads the MIME fields first and
 * then hands over to ReadFieldValues, which turns header text into subject, addresses,
 * identifiers, date and priority. ParsePriority maps a priority header's words or number to one of
 * five levels. The part destructor takes the part tree apart without recursion.
 */
#include "mail/message.h"

#include "mail/date_header.h"
#include "mail/encoded_words.h"
#include "mail/header_params.h"
#include "shared/text_util.h"

namespace vellox {

MessagePart::~MessagePart() {
  // Taken apart in a loop: destroying nested parts one inside the other
  // would recurse as deep as the message nests them.
  MessageParts pending = std::move(Children);
  while (!pending.empty()) {
    std::unique_ptr<MessagePart> part = std::move(pending.back());
    pending.pop_back();
    // Each popped part's children move to the pending list before the part is destroyed at the end
    // of the iteration, so its destructor finds Children empty and the stack stays one level deep.
    for (auto& child : part->Children) pending.push_back(std::move(child));
    part->Children.clear();
  }
}

bool IsHeaderFieldLine(std::string_view line) {
  // A name character is any byte from '!' to '~' except the colon, so a space or a control byte
  // ends the name.
  const auto isNameChar = [](char c) { return c > ' ' && c < 127 && c != ':'; };
  size_t at = 0;
  while (at < line.size() && isNameChar(line[at])) ++at;
  if (at == 0) return false;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  // "Subject :" passes, while "Subject" with no colon and ": x" with no name do not.
  return at < line.size() && line[at] == ':';
}

void ReadHeaderValues(Message& message) {
  const HeaderList& headers = message.Headers;
  const auto valueOf = [&headers](std::string_view name) { return headers.ValueOf(name); };
  message.Mime = ReadMimeHeader(valueOf, ContentType("text/plain"));
  // A text type without a charset parameter reads as us-ascii, while other types keep an empty
  // charset.
  if (message.Mime.Charset.empty() && message.Mime.Type.Is("text")) message.Mime.Charset = "us-ascii";
  message.IsMime = !headers.ValueOf("MIME-Version").empty();
  ReadFieldValues(message);
}

void ReadFieldValues(Message& message) {
  const HeaderList& headers = message.Headers;
  std::string unfolded;  // a subject can be far longer than any other field
  message.Subject = DecodeHeaderText(headers.ValueViewOf("Subject", unfolded));
  message.From = DecodeAddressList(headers.ValueOf("From"));
  message.To = DecodeAddressList(headers.ValueOf("To"));
  message.Cc = DecodeAddressList(headers.ValueOf("Cc"));
  message.Bcc = DecodeAddressList(headers.ValueOf("Bcc"));
  message.ReplyTo = DecodeAddressList(headers.ValueOf("Reply-To"));
  message.MessageId = EnsureAngleBrackets(headers.ValueOf("Message-Id"));
  message.Newsgroups = SplitCommaList(headers.ValueOf("Newsgroups"));
  message.Organization = headers.ValueOf("Organization");
  message.InReplyTo = EnsureAngleBrackets(headers.ValueOf("In-Reply-To"));
  message.References = headers.ValueOf("References");
  message.ReceiptRecipient.SetText(headers.ValueOf("Disposition-Notification-To"));
  // Disposition-Notification-To wins, and Return-Receipt-To is read only when the first gives
  // empty text.
  if (message.ReceiptRecipient.Text().empty())
    message.ReceiptRecipient.SetText(headers.ValueOf("Return-Receipt-To"));
  message.Sender.SetText(headers.ValueOf("Sender"));
  message.Date = ParseDateHeader(headers.ValueOf("Date"));

  message.Priority = MessagePriority::Normal;
  // The first of these names with a non-empty value decides, even when its value maps to Normal,
  // and later names are not looked at.
  for (const char* name : {"X-Priority", "Priority", "Importance", "X-MSMail-Priority"}) {
    const std::string value = headers.ValueOf(name);
    if (!value.empty()) {
      message.Priority = ParsePriority(value);
      break;
    }
  }
}

MessagePriority ParsePriority(std::string_view text) {
  const std::string lower = LowerCase(text);
  // Words are checked before numbers. "low" is tested before "high", so a value holding both reads
  // as Lowest, and "non-urgent" comes before "urgent", which it contains.
  if (lower.find("non-urgent") != std::string::npos || lower.find("low") != std::string::npos)
    return MessagePriority::Lowest;
  if (lower.find("urgent") != std::string::npos || lower.find("high") != std::string::npos)
    return MessagePriority::Highest;
  std::string_view word = Trim(text);
  // Only the first blank-separated word is parsed: "2 x" reads as 2.
  word = word.substr(0, word.find(' '));
  int value = 3;
  // At most 9 characters keeps parsed within int, since 999999999 fits.
  if (!word.empty() && word.size() <= 9) {
    size_t i = (word[0] == '+' || word[0] == '-') ? 1 : 0;
    int parsed = 0;
    // A lone "+" or "-" has no digits and leaves the default 3.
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
  // Numbers other than 1, 2, 4 and 5, negatives included, and text that is no number all give
  // Normal.
  switch (value) {
    case 1: return MessagePriority::Highest;
    case 2: return MessagePriority::High;
    case 4: return MessagePriority::Low;
    case 5: return MessagePriority::Lowest;
    default: return MessagePriority::Normal;
  }
}

}  // namespace vellox
