#pragma once
// Outlook stores a message's rich body as "compressed RTF": a 16-byte
// header (sizes, a kind, a CRC) and then either the RTF as it is or an LZ77
// stream whose 4096-byte ring starts primed with words common in RTF.

#include <optional>
#include <string>
#include <string_view>

namespace vellox {

// The RTF held by `stored`, or nullopt when its header is missing or of an
// unknown kind. A stream cut short gives the RTF up to where it ends; the
// result never grows past the size the header announces.
std::optional<std::string> DecompressRtf(std::string_view stored);

}  // namespace vellox
