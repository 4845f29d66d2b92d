/*
 * BeginDecoding binds the output sink and resets state; EndDecoding unbinds it.
 */
#include "mail/decoder.h"

namespace vellox {

TIdDecoder::~TIdDecoder() = default;

void TIdDecoder::BeginDecoding(ByteSink& sink) {
  sink_ = &sink;
  ResetState();
}

void TIdDecoder::EndDecoding() { sink_ = nullptr; }

}  // namespace vellox
