#pragma once
// Quoted-printable (RFC 2045 6.7), lenient: nothing fails, and an "=" that
// starts neither an escape of two hexadecimal digits nor a soft line break is
// kept as it is. Chunks may be cut
// anywhere, lines included: what the end of a chunk leaves undecided (an "="
// and what follows it, blanks that a line end may still follow) waits for
// the next chunk, or for EndDecoding. Line ends are written as they come.

#include <string>
#include <string_view>

#include "mail/mime/transfer_decoder.h"

namespace vellox {

class QuotedPrintableDecoder : public TransferDecoder {
 public:
  void DecodeChunk(std::string_view text) override;
  void EndDecoding() override;

 protected:
  void ResetState() override { carry_.clear(); }

 private:
  // Decodes `in` into buffer_ and returns how many bytes at its end are left
  // undecided; with `final` nothing is (the data end there).
  size_t Decode(std::string_view in, bool final);

  std::string carry_;   // the undecided end of the previous chunk
  std::string joined_;  // carry_ and the next chunk
  std::string buffer_;
};

}  // namespace vellox
