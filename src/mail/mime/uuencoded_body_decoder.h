#pragma once
// The content of a MIME part sent as "x-uuencode" (also "uuencode",
// "x-uue"): a "begin NNN name" line, uuencoded lines, an "end" line. Chunks
// may be cut anywhere; the decoder puts the lines back together.

#include <memory>
#include <string>
#include <string_view>

#include "mail/mime/transfer_decoder.h"
#include "mail/mime/uue_decoder.h"

namespace vellox {

// True for the transfer encodings this decoder reads (case ignored).
bool IsUuencodeTransferEncoding(std::string_view encoding);

class UuencodedBodyDecoder final : public TransferDecoder {
 public:
  void DecodeChunk(std::string_view text) override;
  void EndDecoding() override;

  // The name of the begin line, empty when there was none.
  const std::string& BeginName() const { return beginName_; }

 protected:
  void ResetState() override;

 private:
  enum class Stage { BeforeData, Data, Done };
  void DecodeLine(std::string_view line);

  Stage stage_ = Stage::BeforeData;
  std::string partial_;  // a line not ended yet
  bool afterCR_ = false;  // the last chunk ended in a CR: an LF next is its pair
  std::unique_ptr<UuStyleDecoder> lines_;
  std::string beginName_;
};

}  // namespace vellox
