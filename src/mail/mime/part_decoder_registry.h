#pragma once
// Which body line starts a part: a MIME boundary of the innermost multipart
// (or the first line of an encoded single body), or a uuencode "begin" line.

#include <memory>

#include "mail/mime/part_decoder.h"

namespace vellox {

// The decoder of the part that `line` starts; none for a line of text.
std::unique_ptr<PartDecoder> FindDecoderForLine(ReadingContext& context, const MessageLine& line);

}  // namespace vellox
