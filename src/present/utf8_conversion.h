#pragma once
// Turning bytes of a named charset into UTF-8. Everything that asks iconv for a
// conversion in this layer goes through here, so that it can move onto the
// reader's charset layer in one step.

#include <optional>
#include <string>
#include <string_view>

namespace vellox {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// The bytes decoded from `charset` into UTF-8, or nothing when iconv does not
// know the charset. An invalid or truncated sequence becomes U+FFFD and the
// conversion goes on after it; for windows-1252 the five bytes the code page
// leaves undefined become the C1 controls of the same value, as browsers do.
std::optional<std::string> ConvertToUtf8(std::string_view bytes, std::string_view charset);

}  // namespace vellox
