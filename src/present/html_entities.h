#pragma once
// HTML character references (&name; &#n; &#xh;) decoded as the HTML
// Standard reads them in text.

#include <string>
#include <string_view>

namespace vellox {

// Reads the character reference at the start of `text` (which begins with
// "&"). On success appends its UTF-8 text to `out` and returns how many
// bytes it took; returns 0 when `text` holds no reference (the "&" is text).
size_t DecodeCharacterReference(std::string_view text, std::string& out);

}  // namespace vellox
