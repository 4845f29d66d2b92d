#pragma once
// The message model: what a reader of a message gets. A message is its
// header fields, read once into values, and a tree of parts; beside them
// the defects the reader found. Nothing here reads bytes: see
// message_reader.h.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mail/data_file.h"
#include "mail/mail_date.h"
#include "mail/defect.h"
#include "mail/email_address.h"
#include "mail/header_list.h"
#include "mail/mime_header.h"
#include "mail/text_lines.h"

namespace vellox {

class Message;

// One line of a part's header block, unfolded: the name before the first
// ":" without trailing blanks, the value after it without leading blanks.
// A line with no ":" has an empty name and is kept whole as the value.
struct HeaderField {
  std::string Name;
  std::string Value;
};

// Cuts "Name: value" into a field.
HeaderField SplitHeaderField(std::string_view line);

// "Name:" at the start of the line, the name printable ASCII; blanks before
// the colon are an old form still seen.
bool IsHeaderFieldLine(std::string_view line);

enum class PartKind {
  Text,       // decoded to UTF-8 lines
  Data,       // decoded bytes in a file
  Multipart,  // parts of its own, in file order; its preamble as text
};

class MessagePart {
 public:
  explicit MessagePart(PartKind kind) : Kind(kind) {}
  ~MessagePart();
  MessagePart(const MessagePart&) = delete;
  MessagePart& operator=(const MessagePart&) = delete;

  PartKind Kind;
  // The header lines as read; empty for a block found inside text (a
  // uuencoded file) and for the body of a single-part message, whose
  // header is the message's.
  std::vector<HeaderField> Headers;
  MimeHeader Mime;
  // How the content was encoded: the header's transfer encoding, or what
  // the reader recognised ("binhex40", "UUE", "XXE").
  std::string TransferEncoding;
  // The name the sender gave the content (Mime.FileName, or the name of a
  // uuencode "begin" line).
  std::string FileName;

  TextLines Text;  // Text; the preamble of a Multipart
  DataFile Data;   // Data
  std::vector<std::unique_ptr<MessagePart>> Children;  // Multipart

  // The message a message/rfc822 part holds, once read (see
  // OpenAttachedMessage): read on demand, since most callers never look
  // inside a forwarded message.
  std::unique_ptr<Message> Attached;

  bool IsAttachedMessage() const { return Kind == PartKind::Data && Mime.Type.Is("message/rfc822"); }
};

using MessageParts = std::vector<std::unique_ptr<MessagePart>>;

enum class MessagePriority { Highest, High, Normal, Low, Lowest };

class Message {
 public:
  Message() = default;
  Message(Message&&) = default;
  Message& operator=(Message&&) = default;

  HeaderList Headers;  // the header lines as read

  std::string Subject;  // encoded words decoded
  std::vector<EmailAddress> From, To, Cc, Bcc, ReplyTo;
  EmailAddress Sender, ReceiptRecipient;
  std::string Organization, References, MessageId, InReplyTo;
  std::vector<std::string> Newsgroups;
  std::optional<MailDate> Date;  // none when the message has no readable date
  MessagePriority Priority = MessagePriority::Normal;
  bool IsMime = false;  // it has a MIME-Version field

  // The message's own MIME fields; Mime.Charset is "us-ascii" for text
  // that names none.
  MimeHeader Mime;

  // The body's own text: the whole decoded body of a single-part text
  // message, else the lines outside every part.
  TextLines Text;
  // True when the body was read as one part described by the message's
  // header (a decoded text in Text, or a Data part in Parts).
  bool SinglePartBody = false;
  // The parts, in file order: the children of the message's multipart, or
  // what the body was turned into (a decoded non-text body, uuencoded files).
  MessageParts Parts;

  std::vector<Defect> Defects;
};

// Fills the header values of `message` from its header lines: the MIME
// fields, then the others (subject, addresses, date, identifiers,
// priority), which ReadFieldValues reads again after lines are mended.
void ReadHeaderValues(Message& message);
void ReadFieldValues(Message& message);

MessagePriority ParsePriority(std::string_view text);

// Calls `visit(part, index, depth)` for every part of the tree, a multipart
// before its children (the order of the file): `index` counts from 0 in
// that order, `depth` is 0 for the message's own parts. Parts nest as deep
// as a message makes them, so the walk keeps its own stack.
template <typename Parts, typename Visit>
void ForEachPart(Parts& parts, Visit&& visit) {
  std::vector<std::pair<Parts*, size_t>> stack{{&parts, 0}};
  size_t index = 0;
  while (!stack.empty()) {
    auto& [list, next] = stack.back();
    if (next == list->size()) {
      stack.pop_back();
      continue;
    }
    auto& part = *(*list)[next++];
    visit(part, index++, stack.size() - 1);
    stack.push_back({&part.Children, 0});
  }
}

}  // namespace vellox
