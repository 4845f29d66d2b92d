/*
 * Decodes base64 text through the shared six-bit table. DecodeIntoBuffer writes whole groups and
 * keeps up to three leftover characters in the carry, FlushCarry turns that carry into one or two
 * bytes, and Emit passes buffer_ on. Base64Decoder flushes after every chunk, while
 * Base64LineDecoder keeps the carry across lines until EndDecoding.
 */
#include "mail/mime/base64_decoder.h"

namespace vellox {

namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
static_assert(kBase64Alphabet.size() == 64);
constexpr AlphabetTable kBase64Table = MakeDecodeTable(kBase64Alphabet);

}  // namespace

Base64Decoder::Base64Decoder() : SixBitDecoder(kBase64Table, '=') {}

void Base64Decoder::ResetState() {
  ClearCarry();
  ended_ = false;
}

void Base64Decoder::FlushCarry() {
  // Two characters hold one byte, three hold two; a lone character holds
  // less than a byte and is dropped.
  if (carry_count_ == 2) {
    buffer_.push_back(static_cast<char>(carry_bits_ >> 4));
  } else if (carry_count_ == 3) {
    buffer_.push_back(static_cast<char>(carry_bits_ >> 10));
    buffer_.push_back(static_cast<char>(carry_bits_ >> 2));
  }
  ClearCarry();
}

void Base64Decoder::DecodeIntoBuffer(std::string_view text) {
  const AlphabetTable& table = DecodeTable();
  const char fill = FillChar();
  // Every four characters give at most three bytes; the six spare bytes leave room for groups that
  // the chunk's leftover characters complete, together with any characters carried in.
  buffer_.resize(text.size() / 4 * 3 + 6);
  // Once padding has ended the data, later chunks decode to nothing. Base64Decoder::DecodeChunk
  // clears ended_ first, so this cuts off only Base64LineDecoder's later lines.
  if (ended_) {
    buffer_.clear();
    return;
  }
  char* const begin = buffer_.data();
  char* dst = begin;
  const auto* src = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = src + text.size();

  while (src < end) {
    // Fast path: whole groups of four alphabet characters on a group boundary.
    if (carry_count_ == 0) {
      while (end - src >= 4) {
        const std::uint8_t a = table[src[0]], b = table[src[1]], c = table[src[2]],
                           d = table[src[3]];
        // A base64 digit's table entry is below 64; an entry with either top bit set stops the
        // fast path, and that character is then handled one at a time below.
        if ((a | b | c | d) & 0xC0) break;  // one of them is not a digit
        const std::uint32_t quad = std::uint32_t(a) << 18 | std::uint32_t(b) << 12 |
                                   std::uint32_t(c) << 6 | d;
        dst[0] = static_cast<char>(quad >> 16);
        dst[1] = static_cast<char>(quad >> 8);
        dst[2] = static_cast<char>(quad);
        dst += 3;
        src += 4;
      }
      if (src == end) break;
    }
    const unsigned char ch = *src++;
    const std::uint8_t value = table[ch];
    if (value != kNotInAlphabet) {
      carry_bits_ = carry_bits_ << 6 | value;
      if (++carry_count_ == 4) {
        dst[0] = static_cast<char>(carry_bits_ >> 16);
        dst[1] = static_cast<char>(carry_bits_ >> 8);
        dst[2] = static_cast<char>(carry_bits_);
        dst += 3;
        ClearCarry();
      }
    } else if (ch == static_cast<unsigned char>(fill) && carry_count_ >= 2) {
      // Example: "QQ=" carries 16 << 6 | 16 = 1040, and 1040 >> 4 = 65 gives the one byte 'A'.
      // After three characters, the 18 carried bits give two bytes, taken with >> 10 and >> 2.
      dst[0] = static_cast<char>(carry_count_ == 2 ? carry_bits_ >> 4 : carry_bits_ >> 10);
      if (carry_count_ == 3) dst[1] = static_cast<char>(carry_bits_ >> 2);
      dst += carry_count_ - 1;
      ClearCarry();
      ended_ = true;
      break;
    }
    // Any other character is not part of the encoding: skipped.
  }
  // Shrinks buffer_ to the bytes actually written.
  buffer_.resize(static_cast<std::size_t>(dst - begin));
}

void Base64Decoder::DecodeChunk(std::string_view text) {
  ended_ = false;
  DecodeIntoBuffer(text);
  FlushCarry();
  Emit(buffer_);
}

void Base64LineDecoder::DecodeChunk(std::string_view text) {
  DecodeIntoBuffer(text);
  Emit(buffer_);
}

void Base64LineDecoder::EndDecoding() {
  // buffer_ still holds the last chunk's bytes, which were already emitted; clearing it makes the
  // flushed carry the only output here.
  buffer_.clear();
  FlushCarry();
  Emit(buffer_);
  Base64Decoder::EndDecoding();
}

}  // namespace vellox
