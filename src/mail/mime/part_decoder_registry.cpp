#include "mail/mime/part_decoder_registry.h"

#include "mail/mime/mime_part_decoder.h"
#include "mail/mime/uue_part_decoder.h"
#include "shared/text_util.h"

namespace vellox {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::unique_ptr<PartDecoder> CheckMimeStart(ReadingContext& context, const MessageLine& line) {
  if (const DelimiterMatch match = context.OpenMultiparts.Match(line.Text);
      match.Kind != DelimiterKind::None) {
    context.OpenMultiparts.Unwind(match);
    if (match.Kind == DelimiterKind::Start) return std::make_unique<MimePartDecoder>(context);
    return std::make_unique<IgnorePartDecoder>(context);
  }
  // The encoded body of a message read line by line starts with its first line.
  const std::string& transfer = context.Owner.Mime.TransferEncoding;
  if (SameText(transfer, "base64") || SameText(transfer, "quoted-printable")) {
    context.Lines.PutBack(line);
    return std::make_unique<MimePartDecoder>(context);
  }
  return nullptr;
}

std::unique_ptr<PartDecoder> CheckUueStart(ReadingContext& context, std::string_view line) {
  // "begin NNN name": three digits of mode, a space, then the name.
  if (line.size() >= 10 && StartsText(line, "begin ") && IsDigit(line[6]) && IsDigit(line[7]) &&
      IsDigit(line[8]) && line[9] == ' ')
    return std::make_unique<UuePartDecoder>(context, line.substr(10));
  return nullptr;
}

}  // namespace

std::unique_ptr<PartDecoder> FindDecoderForLine(ReadingContext& context, const MessageLine& line) {
  if (auto decoder = CheckMimeStart(context, line)) return decoder;
  return CheckUueStart(context, line.Text);
}

}  // namespace vellox
