#pragma once
// TIdMessage: one Internet message read into memory: its header fields, the
// body lines outside any part, and the parts in file order.

#include <string>
#include <vector>

#include "mail/byte_source.h"
#include "mail/date_time.h"
#include "mail/email_address.h"
#include "mail/header_list.h"
#include "mail/message_part.h"

namespace vellox {

enum class TIdMessagePriority { mpHighest, mpHigh, mpNormal, mpLow, mpLowest };
enum class TIdMessageEncoding { meDefault, meMIME, mePlainText };
using enum TIdMessagePriority;
using enum TIdMessageEncoding;

class TIdMessage {
 public:
  TIdMessage() = default;
  TIdMessage(const TIdMessage&) = delete;
  TIdMessage& operator=(const TIdMessage&) = delete;

  TIdHeaderList Headers;
  std::string ContentType;
  std::string CharSet;
  std::string ContentTransferEncoding;
  std::string ContentDisposition;
  std::string Subject;
  TIdEMailAddressList FromList, Recipients, CCList, BccList, ReplyTo;
  TIdEMailAddressItem Sender, ReceiptRecipient;
  std::string Organization, References, MessageId, InReplyTo;
  std::vector<std::string> NewsGroups;
  TDateTime Date = 0;
  TIdMessagePriority Priority = mpNormal;
  TIdMessageEncoding Encoding = meDefault;
  std::vector<std::string> Body;  // UTF-8 lines
  TIdMessageParts Parts;
  TIdMIMEBoundary BoundaryStack;
  bool SinglePartBody = false;
  bool NoDecode = false;
  std::string AttachmentTempDirectory;  // empty: the per-user work root
  bool ExceptionOnBlockedAttachments = false;

  // The first sender; an empty one is added when there is none.
  TIdEMailAddressItem& From();

  void Clear();
  // Reads a message from `source` (headers only when asked). Exceptions of
  // the reader propagate; what was read before stays in the message.
  void LoadFromMessageStream(ByteSource& source, bool headersOnly = false);
  // Fills the header fields from Headers.
  void ApplyHeaders();
};

TIdMessagePriority ParsePriority(std::string_view text);

}  // namespace vellox
