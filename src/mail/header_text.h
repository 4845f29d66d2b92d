#pragma once
// Raw header bytes (outside encoded words) to UTF-8 text.

#include <string>
#include <string_view>

#include "mail/text_encoding.h"

namespace vellox {

// A header that is valid UTF-8 is kept as it is (RFC 6532). In any other,
// the well-formed UTF-8 sequences stay and each remaining byte is read as
// windows-1252, the charset unlabelled 8-bit headers most often carry; but a
// raw 8-bit byte inside a "Q" encoded word becomes an "=XX" escape, so that
// the word's own charset decodes it, once.
std::string HeaderBytesToText(std::string_view raw);

// The same line read in `charset`, the legacy charset its sender wrote the
// raw bytes in; encoded words still decode their own bytes.
std::string HeaderBytesToText(std::string_view raw, const TextEncoding& charset);

}  // namespace vellox
