#pragma once
// Decoders of MIME parts (and of single-part bodies), and of what follows a
// closing boundary.

#include <optional>

#include "mail/part_decoder.h"

namespace vellox {

class MimePartDecoder final : public PartDecoder {
 public:
  MimePartDecoder(Message& owner, LineReader& lines);

  void ReadPartHeader() override;
  PartBodyResult ReadPartBody(ByteSink& destination) override;

  std::string Boundary;
  bool BodyFromMessage = false;
  std::optional<MessageLine> PendingFirstLine;

 private:
  void ClassifyPart(std::string_view contentType, std::string_view disposition);
  std::string TypeOrDefault(std::string_view contentType) const;
};

class IgnorePartDecoder final : public PartDecoder {
 public:
  using PartDecoder::PartDecoder;
  void ReadPartHeader() override { PartKind = DecodedPartKind::Ignore; }
  PartBodyResult ReadPartBody(ByteSink&) override { return {}; }
};

// The attachment name from the disposition's filename or the type's name.
std::string PartFileName(std::string_view contentType, std::string_view disposition);

}  // namespace vellox
