#pragma once
// Turns a message file into what the viewer and the batch export use: the
// header values, the HTML to show, the plain body, and the attachment files
// written into a work folder (inline images in its "img" subfolder).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mail/byte_source.h"
#include "mail/mail_date.h"
#include "mail/defect.h"
#include "mail/email_address.h"
#include "present/interface_strings.h"

namespace vellox {

struct ExtractedAttachment {
  std::string Path;  // the file in the work folder
  std::string Name;  // its name there
  std::uint64_t Size = 0;
};

struct ExtractedMessage {
  // False for a page or a text file: it has no header block, so no header
  // field, not even an empty one.
  bool HasHeader = false;
  EmailAddress From;  // the first sender; empty when there is none
  std::vector<EmailAddress> To;
  std::vector<EmailAddress> Cc;
  std::vector<EmailAddress> Bcc;
  std::vector<EmailAddress> ReplyTo;
  std::string Subject;
  std::optional<MailDate> Date;
  std::string Html;   // the HTML bodies; the plain body when there is no HTML body
  // The whole message as the view, print and export show it (see
  // message_document.h); "" when it shows nothing or was not asked for.
  std::string Document;
  std::string Plain;  // the plain-text body, possibly empty
  std::vector<ExtractedAttachment> Attachments;  // in message order
  std::vector<std::string> InlineImages;         // full paths of the pictures the HTML shows
  std::vector<Defect> Defects;                   // what the reader found wrong
};

// `workFolder` exists and ends with "/". Throws MailError when the file
// cannot be read or an attachment cannot be written. The Document is made
// only for a window: with `documentStrings`, which label the header blocks of
// attached messages in it.
ExtractedMessage ExtractMessage(const std::string& fileName, const std::string& workFolder,
                                const InterfaceStrings* documentStrings = nullptr);

// The same for a message read from `source` (one message of an mbox file,
// say).
ExtractedMessage ExtractMessage(ByteSource& source, const std::string& workFolder,
                                const InterfaceStrings* documentStrings = nullptr);

}  // namespace vellox
