/*
 * Decodes the body of a uuencoded or xxencoded block into a sink. The first body line picks the
 * scheme, and each line after it goes to the decoder until an "end" line or the end of the
 * message, with the decoder begun before the first line and ended after the last.
 */
#include "mail/uue_part_decoder.h"

#include "mail/mail_error.h"
#include "shared/text_util.h"
#include "mail/uue_decoder.h"

namespace vellox {

UuePartDecoder::UuePartDecoder(Message& owner, LineReader& lines,
                                           std::string fileName)
    : PartDecoder(owner, lines) {
  FileName = CleanPartFileName(fileName);
  PartKind = DecodedPartKind::Attachment;
}

PartBodyResult UuePartDecoder::ReadPartBody(ByteSink& destination) {
  PartBodyResult result;
  MessageLine line = lines_.ReadMessageLine();
  if (line.endOfMessage) {
    result.endOfMessage = true;
    return result;
  }
  // An empty first line ends the part with nothing decoded and no coding type set.
  if (line.text.empty()) return result;

  std::unique_ptr<UuStyleDecoder> decoder;
  const char c = line.text[0];
  // The length character of the first line picks the scheme: space through "U" means uuencode, "h"
  // (45 in the xxencode alphabet) means xxencode, and anything else throws.
  if (c >= ' ' && c < 'V') {
    decoder = std::make_unique<UueDecoder>();
    CodingType = "UUE";
  } else if (c == 'h') {
    decoder = std::make_unique<XxeDecoder>();
    CodingType = "XXE";
  } else {
    throw MailError("Unrecognized UUE encoding scheme.");
  }
  decoder->BeginDecoding(destination);
  const std::string fill(1, decoder->FillChar());
  for (;;) {
    // Blank lines and a line holding only the fill character carry no data.
    if (!Trim(line.text).empty() && line.text != fill) decoder->DecodeChunk(line.text);
    line = lines_.ReadMessageLine();
    if (line.endOfMessage) {
      result.endOfMessage = true;
      break;
    }
    // The "end" line is matched trimmed and in any case, and it is consumed, not decoded.
    if (SameText(Trim(line.text), "end")) break;
  }
  decoder->EndDecoding();
  return result;
}

}  // namespace vellox
