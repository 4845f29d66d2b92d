#include "mail/uue_part_decoder.h"

#include "mail/exceptions.h"
#include "shared/text_util.h"
#include "mail/uue_decoder.h"

namespace vellox {

TIdMessageDecoderUUE::TIdMessageDecoderUUE(TIdMessage& owner, TIdIOHandlerStreamMsg& lines,
                                           std::string fileName)
    : TIdMessageDecoder(owner, lines) {
  FileName = CleanPartFileName(fileName);
  PartKind = PartAttachment;
}

PartBodyResult TIdMessageDecoderUUE::ReadPartBody(ByteSink& destination) {
  PartBodyResult result;
  MessageLine line = lines_.ReadMessageLine();
  if (line.endOfMessage) {
    result.endOfMessage = true;
    return result;
  }
  if (line.text.empty()) return result;

  std::unique_ptr<TIdDecoder00E> decoder;
  const char c = line.text[0];
  if (c >= ' ' && c < 'V') {
    decoder = std::make_unique<TIdDecoderUUE>();
    CodingType = "UUE";
  } else if (c == 'h') {
    decoder = std::make_unique<TIdDecoderXXE>();
    CodingType = "XXE";
  } else {
    throw EIdException("Unrecognized UUE encoding scheme.");
  }
  decoder->BeginDecoding(destination);
  const std::string fill(1, decoder->FillChar());
  for (;;) {
    if (!Trim(line.text).empty() && line.text != fill) decoder->DecodeChunk(line.text);
    line = lines_.ReadMessageLine();
    if (line.endOfMessage) {
      result.endOfMessage = true;
      break;
    }
    if (SameText(Trim(line.text), "end")) break;
  }
  decoder->EndDecoding();
  return result;
}

}  // namespace vellox
