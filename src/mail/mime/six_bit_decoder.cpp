/*
 * Decodes complete four-character groups into three bytes each through a shared alphabet table,
 * then drops output bytes for trailing fill characters.
 */
#include "mail/mime/six_bit_decoder.h"

namespace vellox {

void SixBitDecoder::AppendQuads(std::string_view bytes, std::string& out) const {
  const AlphabetTable& table = *table_;
  const std::size_t groups = bytes.size() / 4;
  const std::size_t start = out.size();
  // Output grows by three bytes per complete group; for example, 10 characters give 2 groups and 6
  // bytes.
  out.resize(start + groups * 3);
  char* dst = out.data() + start;
  const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t g = 0; g < groups; ++g, src += 4, dst += 3) {
    // Masking keeps a character outside the alphabet (255) at value 63.
    const std::uint32_t quad = std::uint32_t(table[src[0]] & 63) << 18 |
                               std::uint32_t(table[src[1]] & 63) << 12 |
                               std::uint32_t(table[src[2]] & 63) << 6 |
                               std::uint32_t(table[src[3]] & 63);
    // The 24-bit group is split high byte first: values 0, 0, 0, 1 give the bytes 0, 0, 1.
    dst[0] = static_cast<char>(quad >> 16);
    dst[1] = static_cast<char>(quad >> 8);
    dst[2] = static_cast<char>(quad);
  }
}

std::string SixBitDecoder::DecodeQuads(std::string_view bytes, bool ignoreFill) const {
  std::string out;
  const std::size_t used = bytes.size() / 4 * 4;
  AppendQuads(bytes.substr(0, used), out);
  if (!ignoreFill && used > 0) {
    if (bytes[used - 1] == fill_char_) {
      out.pop_back();
      // Since used is at least 4, index used - 2 lies in the same last group, so its fill
      // characters remove at most two of its bytes.
      if (bytes[used - 2] == fill_char_) out.pop_back();
    }
  }
  return out;
}

}  // namespace vellox
