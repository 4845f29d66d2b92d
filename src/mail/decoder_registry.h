#pragma once
// Which body line starts a part: a MIME boundary of the innermost multipart
// (or the first line of an encoded single body), or a uuencode "begin" line.

#include <memory>
#include <string_view>

#include "mail/part_decoder.h"

namespace vellox {

class TIdMessageDecoderList {
 public:
  static std::unique_ptr<TIdMessageDecoder> FindDecoderForLine(TIdMessage& message,
                                                               TIdIOHandlerStreamMsg& lines,
                                                               std::string_view line);
};

}  // namespace vellox
