#pragma once
// The JSON Lines export: one object per message, on a line of its own,
// read from the same extraction as the CSV record.

#include <string>
#include <vector>

#include "present/extracted_message.h"

namespace vellox {

struct MessageOrigin;

// The message's object, all but its attachments, as JSON text: "path",
// "mbox_message" (its number in the mbox file, from 1; null for a message
// file), "from", "to", "cc", "bcc", "reply_to" (arrays of {"name",
// "address"}), "subject", "date" (ISO 8601 with the sender's offset; null
// without one), "message_id" (null without one), "body" (the CSV record's
// body), "has_html", "defects" (arrays of {"part", "text"}; "" for the
// message itself). It is made while the message is read, before its turn
// to be written has come; JsonLine completes it.
std::string JsonHead(const ExtractedMessage& message, const MessageOrigin& origin);

// The SHA-256 of the file, in lower-case hex. Throws std::system_error when
// it cannot be read.
std::string FileSha256(const std::string& path);

// The SHA-256 of an attachment: of its bytes when it is held in memory, else
// of its file. Throws std::system_error when the file cannot be read.
std::string AttachmentSha256(const ExtractedAttachment& attachment);

// The whole line: `head` with "attachments" added, an array of {"name" (the
// name the message gives), "saved_as" (the file's name in the attachment
// folder; null when it was not put there), "size", "sha256",
// "content_type" (null when unknown)}, and the line end "\n". The other
// vectors are parallel to `attachments`.
std::string JsonLine(std::string head, const std::vector<ExtractedAttachment>& attachments,
                     const std::vector<std::string>& contentTypes,
                     const std::vector<std::string>& sha256,
                     const std::vector<std::string>& savedAs);

}  // namespace vellox
