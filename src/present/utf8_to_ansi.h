#pragma once
// The model's texts are UTF-8 already, so the conversion the extraction
// applies to a text part only drops a leading byte-order mark and repairs
// ill-formed input; no character is ever lost or turned into "?".

#include <string>
#include <string_view>

namespace vellox {

// True when the text is well-formed UTF-8 (plain ASCII is).
bool LooksLikeUtf8(std::string_view text);

// Well-formed UTF-8 comes back unchanged but for a leading byte-order mark;
// each ill-formed sequence becomes U+FFFD, so no text empties as a whole.
std::string Utf8ToAnsi(std::string_view bytes);

}  // namespace vellox
