#pragma once
// Opening a plain text file (.txt) in the window: its text is the body.

#include <string>

namespace vellox {

// The file's text as UTF-8 with CR LF line ends: bytes that are not valid
// UTF-8 are read as windows-1252, a leading byte-order mark and NUL bytes are
// dropped. Throws std::system_error when the file cannot be read.
std::string ReadTextFile(const std::string& fileName);

}  // namespace vellox
