#pragma once
// What the viewer and the batch export use of a message: its header values,
// its texts, its document and its attachment files in the work folder.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mail/defect.h"
#include "mail/email_address.h"
#include "mail/mail_date.h"
#include "present/protected_parts.h"

namespace vellox {

// A header field as a person reads it: its name as written, its value
// unfolded with its encoded words decoded.
struct HeaderField {
  std::string Name;
  std::string Value;
};

struct ExtractedAttachment {
  std::string Path;  // the file in the work folder
  std::string Name;  // its name there
  std::uint64_t Size = 0;
  // A batch run's small files stay in memory: then these are their bytes,
  // and Path, where no file was made, only reserves their name.
  std::shared_ptr<const std::string> Bytes = nullptr;
};

// A signed frame of the document whose check is still to run: the window
// runs it off its own thread and writes the status into the frame.
struct PendingSignature {
  std::string ElementId;
  SignatureCheck Check;
  std::string Sender;  // the From address the signer is compared with
};

// The signatures and encryption of the message itself (not of the messages
// attached to it), for the batch's log.
struct ExtractedProtection {
  std::vector<SignatureStatus> Signatures;  // every signature checked
  bool Encrypted = false;
  bool Decrypted = false;  // false when no key of this computer opens it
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
  std::string MessageId;  // the Message-ID field's value, as written
  std::string Html;   // the HTML bodies, their pictures pointed at; "" when there is none
  // Whether the message has an HTML body: Html is later made from the plain
  // text for a message without one.
  bool HasHtmlBody = false;
  // The whole message as the view, print and export show it (see
  // message_document.h); "" when it shows nothing or was not asked for.
  std::string Document;
  std::string Plain;  // the plain-text body, possibly empty
  // The charset its first text part declares ("" when none): the one the
  // source window reads the file's 8-bit lines in.
  std::string TextCharset;
  std::vector<ExtractedAttachment> Attachments;  // in message order
  // The media type of each attachment as the message gave it, in the same
  // order; "" when unknown (a file inside winmail.dat).
  std::vector<std::string> AttachmentTypes;
  std::vector<std::string> InlineImages;         // full paths of the pictures the HTML shows
  std::vector<Defect> Defects;                   // what the reader found wrong
  ExtractedProtection Protection;                // for a batch only
  std::vector<PendingSignature> PendingSignatures;  // for a window only
  // Every header field of the message as it stands, for a window only.
  std::vector<HeaderField> AllHeaders;
};

}  // namespace vellox
