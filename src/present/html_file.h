#pragma once
// Opening a plain HTML file (.htm, .html) in the message view: the counterpart
// of a message's extraction for files that have no header block.

#include <filesystem>
#include <string>

namespace vellox {

// The file as UTF-8 text with CR LF line ends, with a UTF-8 content-type
// declaration right after the first "<head>" unless the file already holds
// exactly that declaration. Bytes that are not valid UTF-8 are converted
// from the charset of the file's own <meta> when iconv knows it, else from
// windows-1252. Reading stops at a NUL byte. A blank file gives "".
// Throws std::system_error when the file cannot be opened or read.
std::string PrepareHtmlFile(const std::filesystem::path& fileName);

}  // namespace vellox
