#pragma once
// Writes a message of the model (message.h) as an RFC 5322 / MIME message,
// the bytes of an .eml file: its header fields, then its tree of parts.
// Texts go as UTF-8 (7bit or quoted-printable), files as base64 streamed
// from their data files, and an attached message that has only its model
// (no bytes of its own) is written the same way, inside the part.

#include <cstddef>
#include <string>

#include "mail/byte_sink.h"
#include "mail/data_file.h"
#include "mail/message.h"

namespace vellox {

// Messages attached inside attached messages are written this deep; an
// attached message deeper still is written as an empty message/rfc822 part.
inline constexpr size_t kMaxWrittenMessageNesting = 8;

// Throws MailError when a part's data file cannot be read.
void WriteMimeMessage(const Message& message, ByteSink& out);

// The same into a new data file in `folder` (the per-user work root when
// empty); throws MailError when it cannot be written.
DataFile WriteMimeFile(const Message& message, const std::string& folder);

}  // namespace vellox
