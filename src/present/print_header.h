#pragma once
// The block of header fields put at the top of a message when it is printed
// or exported: subject, sender, date, recipients, copies and the names of the
// attached files.

#include <string>
#include <string_view>

#include "present/extract_message.h"
#include "present/interface_strings.h"

namespace vellox {

// Only messages get the block; an HTML or text file opened directly prints
// as it is. Decided by the ".eml" extension, in any letter case.
bool HasPrintHeader(std::string_view fileName);

// The block as an HTML fragment. Labels and values are escaped, so a subject
// such as "<b>" prints as written. Cc and Bcc lines appear only when not
// empty; attachments are listed by file name.
std::string PrintHeaderHtml(const InterfaceStrings& strings, const ExtractedMessage& message);

}  // namespace vellox
