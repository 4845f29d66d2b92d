#pragma once
// Charset names as messages write them, mapped to Windows code page numbers,
// and each code page to the iconv name that converts it.

#include <cstdint>
#include <string_view>

namespace vellox {

// The code page of a charset name (ASCII case-insensitive), 0 when not mapped.
uint16_t CharsetCodePage(std::string_view name);

// The iconv charset for a code page, empty when iconv has no converter for it.
// Code pages the text layer serves itself (UTF-8, UTF-16/32, windows-1252,
// ASCII) are listed too, for completeness.
std::string_view CodePageIconvName(uint16_t codePage);

}  // namespace vellox
