#pragma once
// Uuencode and xxencode lines: a length character giving the number of
// bytes the line holds, then groups of four 6-bit characters. The part
// decoder feeds one line at a time, the begin and end lines left out.

#include <string>
#include <string_view>

#include "mail/mime/six_bit_decoder.h"

namespace vellox {

class UuStyleDecoder : public SixBitDecoder {
 public:
  void DecodeChunk(std::string_view line) override;

 protected:
  using SixBitDecoder::SixBitDecoder;

 private:
  std::string buffer_;
};

// Alphabet "`" (0) then "!" to "_". Older encoders wrote a space for the
// value 0 and transports strip trailing spaces, so a space also counts as 0
// and a short line is completed with zero digits.
class UueDecoder : public UuStyleDecoder {
 public:
  UueDecoder();
};

// Alphabet "+", "-", 0-9, A-Z, a-z.
class XxeDecoder : public UuStyleDecoder {
 public:
  XxeDecoder();
};

}  // namespace vellox
