/*
 * Unpacks Outlook's compressed RTF. DecompressRtf reads the 16-byte header, trims the body to the
 * stored size, then either copies an uncompressed body or runs Expand on a compressed one. Expand
 * replays LZ77 references against a 4096-byte ring primed with fixed RTF text. It stops at the end
 * marker, at the end of input, or on reaching the announced raw size.
 */
#include "mail/outlook/compressed_rtf.h"

#include <array>
#include <cstdint>

namespace vellox {
namespace {

constexpr std::uint32_t kCompressed = 0x75465A4C;    // "LZFu"
constexpr std::uint32_t kUncompressed = 0x414C454D;  // "MELA"
constexpr size_t kHeaderSize = 16;
constexpr size_t kRingSize = 4096;

// The ring's first bytes before any input: fixed by the format, so the first
// references of every stream can point into them.
constexpr std::string_view kPrimedRing =
    "{\\rtf1\\ansi\\mac\\deff0\\deftab720{\\fonttbl;}{\\f0\\fnil \\froman \\fswiss "
    "\\fmodern \\fscript \\fdecor MS Sans SerifSymbolArialTimes New RomanCourier"
    "{\\colortbl\\red0\\green0\\blue0\r\n\\par \\pard\\plain\\f0\\fs20\\b\\i\\u\\tab\\tx";
static_assert(kPrimedRing.size() == 207);

std::uint32_t Le32(std::string_view bytes, size_t at) {
  std::uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i)
    value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

std::string Expand(std::string_view stream, size_t rawSize) {
  std::array<char, kRingSize> ring{};
  std::copy(kPrimedRing.begin(), kPrimedRing.end(), ring.begin());
  // Writing starts right after the primed text, at position 207.
  size_t write = kPrimedRing.size();
  std::string out;
  const auto put = [&](char c) {
    out.push_back(c);
    ring[write] = c;
    write = (write + 1) % kRingSize;
  };
  size_t in = 0;
  while (in < stream.size() && out.size() < rawSize) {
    // Each flag byte governs up to eight items, lowest bit first: 0 means a literal byte, 1 means
    // a two-byte reference.
    const unsigned flags = static_cast<unsigned char>(stream[in++]);
    for (int bit = 0; bit < 8 && in < stream.size() && out.size() < rawSize; ++bit) {
      if (((flags >> bit) & 1) == 0) {
        put(stream[in++]);
        continue;
      }
      if (in + 2 > stream.size()) return out;
      // Big-endian: the top 12 bits give a ring offset and the low 4 a length minus 2, so 0x1234
      // means offset 0x123 and 6 bytes.
      const unsigned ref = (unsigned(static_cast<unsigned char>(stream[in])) << 8) |
                           static_cast<unsigned char>(stream[in + 1]);
      in += 2;
      const size_t from = ref >> 4;
      // A reference to the write position itself marks the end.
      if (from == write) return out;
      const size_t length = (ref & 0xF) + 2;
      // Copies byte by byte through put, so a reference may overlap the bytes it is writing and
      // repeat them.
      for (size_t k = 0; k < length && out.size() < rawSize; ++k)
        put(ring[(from + k) % kRingSize]);
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> DecompressRtf(std::string_view stored) {
  if (stored.size() < kHeaderSize) return std::nullopt;
  // The first size counts what follows it: the other header fields too.
  const size_t storedSize = size_t(Le32(stored, 0)) + 4;
  const size_t rawSize = Le32(stored, 4);
  const std::uint32_t kind = Le32(stored, 8);
  std::string_view body = stored.substr(kHeaderSize);
  // A size smaller than the header, or one reaching past the data, leaves the body untouched.
  if (storedSize >= kHeaderSize && storedSize - kHeaderSize < body.size())
    body = body.substr(0, storedSize - kHeaderSize);
  if (kind == kUncompressed) return std::string(body.substr(0, rawSize));
  if (kind == kCompressed) return Expand(body, rawSize);
  return std::nullopt;
}

}  // namespace vellox
