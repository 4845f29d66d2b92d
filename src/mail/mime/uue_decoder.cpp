#include "mail/mime/uue_decoder.h"

namespace vellox {

namespace {

constexpr AlphabetTable MakeUueTable() {
  AlphabetTable table = MakeDecodeTable(
      "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_");
  table[static_cast<unsigned char>(' ')] = 0;
  return table;
}

constexpr AlphabetTable kUueTable = MakeUueTable();
constexpr AlphabetTable kXxeTable =
    MakeDecodeTable("+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

}  // namespace

UueDecoder::UueDecoder() : UuStyleDecoder(kUueTable, '`') {}
XxeDecoder::XxeDecoder() : UuStyleDecoder(kXxeTable, '+') {}

void UuStyleDecoder::DecodeChunk(std::string_view line) {
  if (line.empty()) return;
  const std::uint8_t length = DecodeTable()[static_cast<unsigned char>(line[0])];
  // A line that does not start with a length character holds no data we
  // could trust; decoding it would write up to 255 bytes of padding.
  if (length == kNotInAlphabet || length == 0) return;

  const std::size_t needed = (std::size_t(length) + 2) / 3 * 4;
  std::string_view data = line.substr(1);
  std::string padded;
  if (data.size() < needed) {
    // The fill character is the alphabet's zero: stripped trailing zero
    // digits come back as they were.
    padded.assign(data);
    padded.resize(needed, FillChar());
    data = padded;
  }
  buffer_.clear();
  AppendQuads(data.substr(0, data.size() / 4 * 4), buffer_);
  if (buffer_.size() > length) buffer_.resize(length);
  Emit(buffer_);
}

}  // namespace vellox
