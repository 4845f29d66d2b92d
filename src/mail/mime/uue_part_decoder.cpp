/*
 * Reads the body of a uuencoded or xxencoded block, starting at the line after its begin line. It
 * chooses the line decoder from the first character of the first line. Lines then go one at a time
 * to that decoder until an "end" line or the message's end. The end line is read but never
 * written. When neither scheme fits, each line is copied to the destination with its own line
 * ending.
 */
#include "mail/mime/uue_part_decoder.h"

#include "mail/mime/uue_decoder.h"
#include "shared/text_util.h"

namespace vellox {

UuePartDecoder::UuePartDecoder(ReadingContext& context, std::string_view fileName)
    : PartDecoder(context) {
  FileName = CleanPartFileName(fileName);
  Kind = DecodedPartKind::Attachment;
}

PartBodyResult UuePartDecoder::ReadPartBody(ByteSink& destination) {
  PartBodyResult result;
  LineReader& lines = context_.Lines;
  MessageLine line = lines.ReadMessageLine();
  if (line.EndOfMessage) {
    result.EndOfMessage = true;
    return result;
  }
  // An empty first line ends the block at once, with no decoder and nothing written.
  if (line.Text.empty()) return result;

  std::unique_ptr<UuStyleDecoder> decoder;
  const char c = line.Text[0];
  if (c >= ' ' && c < 'V') {
    decoder = std::make_unique<UueDecoder>();
    TransferEncoding = "UUE";
  } else if (c == 'h') {
    decoder = std::make_unique<XxeDecoder>();
    TransferEncoding = "XXE";
  } else {
    // Neither encoding starts a line so: the block is kept as it stands,
    // up to its "end" line, for the user to look at.
    result.Problem = PartProblem{DefectKind::MalformedUuencode,
                                 "a \"begin\" line not followed by uuencoded lines: the block is "
                                 "kept as it stands",
                                 ""};
  }
  if (decoder) decoder->BeginDecoding(destination);
  // A line that holds only the fill character carries no bytes and is skipped. Without a decoder
  // this string is never compared.
  const std::string fill(1, decoder ? decoder->FillChar() : '\0');
  for (;;) {
    if (!decoder) {
      destination.Write(line.Text);
      destination.Write(line.Ending);
    } else if (!Trim(line.Text).empty() && line.Text != fill) {
      decoder->DecodeChunk(line.Text);
    }
    lines.ReadMessageLine(line);
    if (line.EndOfMessage) {
      result.EndOfMessage = true;
      break;
    }
    // The end test comes before the next pass of the loop, so the "end" line, in any case and with
    // blanks around it, is never decoded or copied.
    if (SameText(Trim(line.Text), "end")) break;
  }
  if (decoder) decoder->EndDecoding();
  return result;
}

}  // namespace vellox
