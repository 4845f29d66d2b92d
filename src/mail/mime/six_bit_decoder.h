#pragma once
// Decoders that turn groups of four 6-bit characters into three bytes:
// base64, BinHex 4.0, uuencode and xxencode differ only in their alphabet
// and in the character that pads an incomplete group.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "mail/mime/transfer_decoder.h"

namespace vellox {

// Value 0..63 of each byte in an alphabet; kNotInAlphabet for every other
// byte, including NUL and bytes 128-255.
using AlphabetTable = std::array<std::uint8_t, 256>;
inline constexpr std::uint8_t kNotInAlphabet = 255;

constexpr AlphabetTable MakeDecodeTable(std::string_view alphabet) {
  AlphabetTable table{};
  table.fill(kNotInAlphabet);
  for (std::size_t i = 0; i < alphabet.size(); ++i)
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
  return table;
}

class SixBitDecoder : public TransferDecoder {
 public:
  char FillChar() const { return fill_char_; }
  const AlphabetTable& DecodeTable() const { return *table_; }

  // Decodes the largest multiple of four characters of bytes (1-3 trailing
  // characters are ignored). Characters outside the alphabet count as 63.
  // Unless ignoreFill, a fill character at the end of the last group drops
  // the last output byte, and a second one before it drops one more.
  std::string DecodeQuads(std::string_view bytes, bool ignoreFill) const;

 protected:
  SixBitDecoder(const AlphabetTable& table, char fillChar)
      : table_(&table), fill_char_(fillChar) {}

  // Appends the bytes of the complete groups of bytes to out.
  void AppendQuads(std::string_view bytes, std::string& out) const;

 private:
  const AlphabetTable* table_;  // one immutable table per alphabet, shared
  char fill_char_;
};

}  // namespace vellox
