#pragma once
// Message: one Internet message read into memory: its header fields, the
// body lines outside any part, and the parts in file order.

#include <string>
#include <vector>

#include "mail/boundary_stack.h"
#include "mail/byte_source.h"
#include "mail/mail_date.h"
#include "mail/email_address.h"
#include "mail/header_list.h"
#include "mail/text_lines.h"
#include "mail/message_part.h"

namespace vellox {

enum class MessagePriority { Highest, High, Normal, Low, Lowest };
enum class MessageEncoding { Default, Mime, PlainText };

class Message {
 public:
  Message() = default;
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;

  HeaderList Headers;
  std::string ContentType;
  std::string CharSet;
  std::string ContentTransferEncoding;
  std::string ContentDisposition;
  std::string Subject;
  EmailAddressList FromList, Recipients, CCList, BccList, ReplyTo;
  EmailAddress Sender, ReceiptRecipient;
  std::string Organization, References, MessageId, InReplyTo;
  std::vector<std::string> NewsGroups;
  std::optional<MailDate> Date;
  MessagePriority Priority = MessagePriority::Normal;
  MessageEncoding Encoding = MessageEncoding::Default;
  TextLines Body;  // UTF-8 lines
  MessageParts Parts;
  BoundaryStack Boundaries;
  bool SinglePartBody = false;
  bool NoDecode = false;
  std::string AttachmentTempDirectory;  // empty: the per-user work root
  bool ExceptionOnBlockedAttachments = false;

  // The first sender; an empty one is added when there is none.
  EmailAddress& From();

  void Clear();
  // Reads a message from `source` (headers only when asked). Exceptions of
  // the reader propagate; what was read before stays in the message.
  void LoadFromMessageStream(ByteSource& source, bool headersOnly = false);
  // Fills the header fields from Headers.
  void ApplyHeaders();
};

MessagePriority ParsePriority(std::string_view text);

}  // namespace vellox
