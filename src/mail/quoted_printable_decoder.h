#pragma once
// Quoted-printable (RFC 2045 6.7), lenient: a malformed escape loses its
// "=" and nothing fails. Each chunk is one line with its line end; no state
// is kept between chunks.

#include <string>
#include <string_view>

#include "mail/transfer_decoder.h"

namespace vellox {

class QuotedPrintableDecoder : public TransferDecoder {
 public:
  void DecodeChunk(std::string_view text) override;

 private:
  std::string buffer_;
  std::string line_;
};

}  // namespace vellox
