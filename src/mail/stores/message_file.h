#pragma once
// A message file of any format the reader knows, told by its content: an
// Outlook item (a compound file) or a MIME message (header fields first).

#include <string_view>

#include "mail/byte_source.h"
#include "mail/message.h"
#include "mail/mime/message_reader.h"

namespace vellox {

// Reads the message `source` holds, whichever its format: an Outlook item
// is read whole into memory (its parts are found by offsets), a MIME message
// line by line as it comes.
Message ReadMessageFile(ByteSource& source, const ReaderOptions& options = {});

}  // namespace vellox
