#pragma once
// A uuencoded or xxencoded block inside a plain-text body, from its
// "begin NNN name" line to its "end" line.

#include "mail/mime/part_decoder.h"

namespace vellox {

class UuePartDecoder final : public PartDecoder {
 public:
  UuePartDecoder(ReadingContext& context, std::string_view fileName);
  // Sets TransferEncoding to "UUE" or "XXE" once the content is read.
  PartBodyResult ReadPartBody(ByteSink& destination) override;
};

}  // namespace vellox
