#pragma once
// Charset names as messages write them, mapped to Windows code page numbers,
// and each code page to the iconv name that converts it.

#include <cstdint>
#include <string>
#include <string_view>

namespace vellox {

// The code page of a charset name (ASCII case-insensitive), 0 when not mapped.
uint16_t CharsetCodePage(std::string_view name);

// The iconv charset for a code page, empty when iconv has no converter for it.
// Code pages the text layer serves itself (UTF-8, UTF-16/32, windows-1252,
// ASCII) are listed too, for completeness.
std::string_view CodePageIconvName(uint16_t codePage);

// Upper-case letters and digits only: "ISO8859-1", "iso_8859-1" and
// "ISO 8859 1" all become "ISO88591". Spellings of one charset compare equal.
std::string SqueezedCharsetName(std::string_view name);

// Whether a charset (a label or an iconv name) encodes every text in bytes
// below 0x80: ISO-2022, UTF-7 and the ISO 646 national variants. Any 8-bit
// byte under such a label means the label is wrong.
bool IsSevenBitCharset(std::string_view name);

}  // namespace vellox
