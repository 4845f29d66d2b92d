#pragma once
// Which body line starts a part: a MIME boundary of the innermost multipart
// (or the first line of an encoded single body), or a uuencode "begin" line.

#include <memory>
#include <string_view>

#include "mail/part_decoder.h"

namespace vellox {

class PartDecoderRegistry {
 public:
  static std::unique_ptr<PartDecoder> FindDecoderForLine(Message& message, LineReader& lines,
                                                         const MessageLine& line);
};

}  // namespace vellox
