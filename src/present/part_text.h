#pragma once
// The text a part holds, whether the reader kept it as text or as a file
// (a calendar sent as application/ics, a delivery report's fields).

#include <cstddef>
#include <string>

#include "mail/message.h"

namespace vellox {

// A file's bytes are read in the charset its type names (UTF-8, else
// windows-1252, without one), its lines ended with CR LF as the reader ends
// text lines. Beyond `limit` bytes the file is not read: "" then, as for a
// file that cannot be read.
std::string PartText(const MessagePart& part, size_t limit = size_t{8} << 20);

}  // namespace vellox
