/*
 * Binds a sink and resets per-part state on BeginDecoding; EndDecoding unbinds it.
 */
#include "mail/mime/transfer_decoder.h"

namespace vellox {

TransferDecoder::~TransferDecoder() = default;

void TransferDecoder::BeginDecoding(ByteSink& sink) {
  sink_ = &sink;
  ResetState();
}

void TransferDecoder::EndDecoding() { sink_ = nullptr; }

}  // namespace vellox
