#pragma once
// A uuencoded or xxencoded block inside a plain-text body, from its
// "begin NNN name" line to its "end" line.

#include "mail/part_decoder.h"

namespace vellox {

class UuePartDecoder final : public PartDecoder {
 public:
  UuePartDecoder(Message& owner, LineReader& lines, std::string fileName);
  PartBodyResult ReadPartBody(ByteSink& destination) override;
  std::string CodingType;  // "UUE" or "XXE" once the content is read
};

}  // namespace vellox
