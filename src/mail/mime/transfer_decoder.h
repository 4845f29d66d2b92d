#pragma once
// Base of the transfer decoders: text in, bytes out to a ByteSink. A decoder
// is bound to one sink for one part; what it decodes while unbound is dropped.

#include <string_view>

#include "mail/byte_sink.h"

namespace vellox {

class TransferDecoder {
 public:
  TransferDecoder() = default;
  TransferDecoder(const TransferDecoder&) = delete;
  TransferDecoder& operator=(const TransferDecoder&) = delete;
  virtual ~TransferDecoder();

  // Binds the sink and forgets any state left from an earlier part.
  void BeginDecoding(ByteSink& sink);
  // Each char of text is one byte of the encoded content.
  virtual void DecodeChunk(std::string_view text) = 0;
  // Flushes what the decoder still holds, then unbinds the sink.
  virtual void EndDecoding();

  bool IsDecoding() const { return sink_ != nullptr; }

 protected:
  virtual void ResetState() {}
  void Emit(std::string_view bytes) {
    if (sink_ != nullptr && !bytes.empty()) sink_->Write(bytes);
  }

 private:
  ByteSink* sink_ = nullptr;
};

}  // namespace vellox
