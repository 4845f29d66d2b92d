#pragma once
// Uuencode and xxencode lines: a length character giving the number of
// bytes the line holds, then groups of four 6-bit characters. The part
// decoder feeds one line at a time, the begin and end lines left out.

#include <string>
#include <string_view>

#include "mail/decoder_4to3.h"

namespace vellox {

class TIdDecoder00E : public TIdDecoder4to3 {
 public:
  void DecodeChunk(std::string_view line) override;

 protected:
  using TIdDecoder4to3::TIdDecoder4to3;

 private:
  std::string buffer_;
};

// Alphabet "`" (0) then "!" to "_". Older encoders wrote a space for the
// value 0 and transports strip trailing spaces, so a space also counts as 0
// and a short line is completed with zero digits.
class TIdDecoderUUE : public TIdDecoder00E {
 public:
  TIdDecoderUUE();
};

// Alphabet "+", "-", 0-9, A-Z, a-z.
class TIdDecoderXXE : public TIdDecoder00E {
 public:
  TIdDecoderXXE();
};

}  // namespace vellox
