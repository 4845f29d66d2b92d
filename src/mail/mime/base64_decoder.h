#pragma once
// Base64 (RFC 2045 6.8). Characters outside the alphabet - blanks, line
// ends, stray punctuation - are skipped rather than counted, so a space at
// the end of one line cannot shift the groups of the next. Padding ends the
// data: a "=" after two or three characters of a group writes the bytes they
// hold, and whatever follows (a signature a list server appended, junk) is
// not decoded; a "=" where a group starts holds nothing and is skipped.

#include <cstdint>
#include <string>
#include <string_view>

#include "mail/mime/six_bit_decoder.h"

namespace vellox {

// Decodes each chunk as a whole: an incomplete group at the end of a chunk
// is completed as if padded, and padding ends only the chunk it is in.
class Base64Decoder : public SixBitDecoder {
 public:
  Base64Decoder();
  void DecodeChunk(std::string_view text) override;

 protected:
  // Decodes text into buffer_ (cleared first), leaving an incomplete group
  // in the carry.
  void DecodeIntoBuffer(std::string_view text);
  // Appends the bytes of the carried incomplete group to buffer_ and
  // empties the carry.
  void FlushCarry();
  void ResetState() override;

  std::string buffer_;  // reused between chunks: no allocation per line
  bool ended_ = false;  // padding ended the data

 private:
  void ClearCarry() {
    carry_bits_ = 0;
    carry_count_ = 0;
  }

  std::uint32_t carry_bits_ = 0;  // 6 bits per carried character
  int carry_count_ = 0;           // 0..3 characters
};

// Feeds lines one at a time: a group may run from one line into the next,
// and the carry is completed only by EndDecoding.
class Base64LineDecoder : public Base64Decoder {
 public:
  void DecodeChunk(std::string_view text) override;
  void EndDecoding() override;
};

}  // namespace vellox
