#pragma once
// Raw header bytes (outside encoded words) to UTF-8 text.

#include <string>
#include <string_view>

namespace vellox {

// A header that is valid UTF-8 is kept as it is (RFC 6532); any other is read
// byte by byte as windows-1252, the charset unlabelled 8-bit headers most
// often carry.
std::string HeaderBytesToText(std::string_view raw);

}  // namespace vellox
