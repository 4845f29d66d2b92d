#pragma once
// Every header field of a message as a person reads it, in the order the
// message has them: for a view of all its headers.

#include <vector>

#include "mail/header_list.h"
#include "present/extracted_message.h"

namespace vellox {

// Each field once, its continuation lines joined, its encoded words decoded.
// A value longer than a screen can show in reason is cut, marked with "…".
// Lines that are no field (stray text inside a header block) are left out.
std::vector<HeaderField> ReadableHeaderFields(const HeaderList& headers);

}  // namespace vellox
