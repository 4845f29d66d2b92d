/*
 * Decodes a BinHex 4.0 block. DecodeChunk takes the text between the first two colons and drops
 * its line ends, turns the six-bit characters into bytes with the BinHex alphabet, expands the
 * 0x90 runs, and emits only the content fork of the resulting file. ExpandBinHexRuns and
 * BinHexContentFork work on plain byte strings, and DecodeChunk uses them in that order.
 */
#include "mail/mime/binhex_decoder.h"

#include <algorithm>
#include <cstdint>

#include "mail/mail_error.h"

namespace vellox {

namespace {

constexpr std::string_view kBinHexAlphabet =
    "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
static_assert(kBinHexAlphabet.size() == 64);
constexpr AlphabetTable kBinHexTable = MakeDecodeTable(kBinHexAlphabet);

constexpr unsigned char kRunMarker = 0x90;

// The caller checks that four bytes follow at.
std::uint32_t ReadBigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Returns empty when from is past the end; otherwise count is cut to the bytes left, so a fork
// length larger than the file gives the rest of the file.
std::string_view ClippedSlice(std::string_view bytes, std::uint64_t from, std::uint64_t count) {
  if (from >= bytes.size()) return {};
  return bytes.substr(static_cast<std::size_t>(from),
                      static_cast<std::size_t>(std::min<std::uint64_t>(count, bytes.size() - from)));
}

}  // namespace

BinHexDecoder::BinHexDecoder() : SixBitDecoder(kBinHexTable, '=') {}

std::string ExpandBinHexRuns(std::string_view packed) {
  std::string out;
  out.reserve(packed.size());
  for (std::size_t i = 0; i < packed.size(); ++i) {
    const char c = packed[i];
    if (static_cast<unsigned char>(c) != kRunMarker) {
      out.push_back(c);
      continue;
    }
    if (i + 1 == packed.size()) break;  // truncated: a marker without its count
    const auto count = static_cast<unsigned char>(packed[++i]);
    if (count == 0) {
      out.push_back(c);
    } else if (!out.empty()) {
      // Example: "A" 0x90 0x03 gives "AAA", because the byte already written is one copy and count
      // - 1 more are appended; a count of 1 adds nothing.
      out.append(count - 1u, out.back());
    }
  }
  return out;
}

std::string_view BinHexContentFork(std::string_view file) {
  if (file.empty()) return {};
  // Name length, name, version, type, creator, flags, then the fork lengths.
  const std::size_t name_length = static_cast<unsigned char>(file[0]);
  // Example with a 5-byte name: 1 length byte and 5 name bytes, then version 1, type 4, creator 4
  // and flags 2, put the fork lengths at 17; data starts at 27, after the 8 length bytes and the
  // 2-byte header CRC.
  const std::size_t lengths_at = name_length + 12;
  if (file.size() < lengths_at + 8) return {};
  const std::uint32_t data_length = ReadBigEndian32(file, lengths_at);
  const std::uint32_t resource_length = ReadBigEndian32(file, lengths_at + 4);
  const std::uint64_t data_at = name_length + 22;  // after the header's CRC
  if (data_length != 0) return ClippedSlice(file, data_at, data_length);
  return ClippedSlice(file, data_at + 2, resource_length);  // after the data fork's CRC
}

void BinHexDecoder::DecodeChunk(std::string_view text) {
  // A block without both colons throws MissingColonError; text before the first colon and after
  // the second is ignored.
  const std::size_t start = text.find(':');
  if (start == std::string_view::npos)
    throw MissingColonError(
        "Block passed to BinHexDecoder.Decode is missing a starting colon :");
  const std::size_t stop = text.find(':', start + 1);
  if (stop == std::string_view::npos)
    throw MissingColonError(
        "Block passed to BinHexDecoder.Decode is missing a terminating colon :");

  std::string encoded;
  encoded.reserve(stop - start);
  for (const char c : text.substr(start + 1, stop - start - 1))
    if (c != '\r' && c != '\n') encoded.push_back(c);
  // Nothing between the colons means nothing is emitted.
  if (encoded.empty()) return;

  std::string packed;
  AppendQuads(encoded, packed);
  // The encoder ends the text with an incomplete group when the byte count
  // is not a multiple of three: two characters hold one byte, three hold two.
  if (const std::size_t rest = encoded.size() % 4; rest >= 2) {
    // The trailing group is filled out to four with the alphabet's first character, and only its
    // first rest - 1 bytes are kept: three characters keep two bytes, and a lone character keeps
    // none.
    std::string group(encoded.substr(encoded.size() - rest));
    group.resize(4, kBinHexAlphabet[0]);
    std::string bytes;
    AppendQuads(group, bytes);
    packed.append(bytes, 0, rest - 1);
  }
  const std::string file = ExpandBinHexRuns(packed);
  Emit(BinHexContentFork(file));
}

}  // namespace vellox
