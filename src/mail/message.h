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
struct ProtectedContent;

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
  virtual ~MessagePart();
  MessagePart(MessagePart&&) = default;
  MessagePart& operator=(MessagePart&&) = default;

  PartKind Kind;
  // The header lines as read; empty for a block found inside text (a
  // uuencoded file).
  HeaderList Headers;
  MimeHeader Mime;
  // How the content was encoded: the header's transfer encoding, or what
  // the reader recognised ("binhex40", "UUE", "XXE").
  std::string TransferEncoding;
  // The name the sender gave the content (Mime.FileName, or the name of a
  // uuencode "begin" line).
  std::string FileName;

  // Text: the decoded text. Multipart: its preamble and epilogue, which
  // nobody reads.
  TextLines Text;
  DataFile Data;  // Data
  // A multipart/signed: the bytes its signature covers, its first part as
  // stored (header lines and body, without the line end before the next
  // delimiter) with every line end made CR LF. Empty for other parts.
  DataFile SignedContent;
  // A multipart's parts, in file order; for a text, the files found inside
  // it (uuencoded blocks, or parts a boundary on a non-multipart type
  // starts).
  std::vector<std::unique_ptr<MessagePart>> Children;

  // The message a message/rfc822 part holds, once read (see
  // OpenAttachedMessage): read on demand, since most callers never look
  // inside a forwarded message.
  std::unique_ptr<Message> Attached;
  // A signed or encrypted part whose content is inside it, once opened
  // (see present/protected_parts.h): null until then.
  std::unique_ptr<ProtectedContent> Opened;

  bool IsAttachedMessage() const { return Kind == PartKind::Data && Mime.Type.Is("message/rfc822"); }
};

using MessageParts = std::vector<std::unique_ptr<MessagePart>>;

enum class MessagePriority { Highest, High, Normal, Low, Lowest };

// A message is the root part of its tree: its header block describes its
// content as a part's does (a text, a file, or a multipart whose children
// are the message's parts), and its fields are read once into values.
class Message : public MessagePart {
 public:
  Message() : MessagePart(PartKind::Text) {}
  Message(Message&&) = default;
  Message& operator=(Message&&) = default;

  std::string Subject;  // encoded words decoded, once: never decode it again
  std::vector<EmailAddress> From, To, Cc, Bcc, ReplyTo;
  EmailAddress Sender, ReceiptRecipient;
  std::string Organization, References, MessageId, InReplyTo;
  std::vector<std::string> Newsgroups;
  std::optional<MailDate> Date;  // none when the message has no readable date
  MessagePriority Priority = MessagePriority::Normal;
  bool IsMime = false;  // it has a MIME-Version field
  // True when the body was read as the one part the message's header
  // describes (a decoded text, or a file), not line by line.
  bool SinglePartBody = false;

  std::vector<Defect> Defects;
};

// What a multipart/encrypted or S/MIME (application/pkcs7-mime) part holds:
// the decrypted entity, or the entity S/MIME signed data carries, read as a
// message of its own and shown in the part's place.
struct ProtectedContent {
  bool Encrypted = false;           // else S/MIME signed data
  std::unique_ptr<Message> Entity;  // null when it could not be opened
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
