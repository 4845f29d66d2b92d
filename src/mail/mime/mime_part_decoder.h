#pragma once
// Decoders of MIME parts (and of single-part bodies), and of what follows a
// closing boundary.

#include "mail/mime/part_decoder.h"

namespace vellox {

class MimePartDecoder final : public PartDecoder {
 public:
  explicit MimePartDecoder(ReadingContext& context);

  void ReadPartHeader() override;
  PartBodyResult ReadPartBody(ByteSink& destination) override;

  // The body of a single-part message: its header is the message's.
  bool BodyFromMessage = false;
  // For a multipart: the boundary of its parts (the enclosing one when it
  // names none, so that the enclosing delimiters still end its parts).
  std::string Boundary;

 private:
  void Classify();
};

class IgnorePartDecoder final : public PartDecoder {
 public:
  using PartDecoder::PartDecoder;
  void ReadPartHeader() override { Kind = DecodedPartKind::Ignore; }
  PartBodyResult ReadPartBody(ByteSink&) override { return {}; }
};

}  // namespace vellox
