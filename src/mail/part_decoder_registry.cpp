/*
 * Picks the decoder for a body line, or null when the line starts no part. A boundary of the
 * message's multiparts is checked first and passed to Unwind; a start delimiter gives a MIME
 * decoder, any other kind an ignoring one. Otherwise a base64 or quoted-printable single body,
 * then a uuencode begin line, may start one.
 */
#include "mail/part_decoder_registry.h"

#include "mail/header_params.h"
#include "mail/message.h"
#include "mail/mime_part_decoder.h"
#include "shared/text_util.h"
#include "mail/uue_part_decoder.h"

namespace vellox {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::unique_ptr<PartDecoder> CheckMimeStart(Message& message, LineReader& lines,
                                            const MessageLine& line) {
  if (const DelimiterMatch match = message.Boundaries.Match(line.text);
      match.kind != DelimiterKind::None) {
    message.Boundaries.Unwind(match);
    if (match.kind == DelimiterKind::Start) return std::make_unique<MimePartDecoder>(message, lines);
    return std::make_unique<IgnorePartDecoder>(message, lines);
  }
  const std::string& t = message.ContentTransferEncoding;
  if (t.empty()) return nullptr;
  // A multipart body whose transfer encoding is not an identity one starts no part here.
  if (HeaderMediaTypeIs(message.ContentType, "multipart") && !IsIdentityTransferEncoding(t))
    return nullptr;
  if (SameText(t, "base64") || SameText(t, "quoted-printable")) {
    auto decoder = std::make_unique<MimePartDecoder>(message, lines);
    // Already read, the line is kept for the decoder.
    decoder->PendingFirstLine = line;
    return decoder;
  }
  return nullptr;
}

// For "begin 644 notes.txt", indexes 6 to 8 hold 644 and substr(10) gives "notes.txt".
std::unique_ptr<PartDecoder> CheckUueStart(Message& message,
                                                 LineReader& lines,
                                                 std::string_view line) {
  // "begin NNN name": three digits of mode, a space, then the name.
  if (line.size() >= 10 && StartsText(line, "begin ") && IsDigit(line[6]) && IsDigit(line[7]) &&
      IsDigit(line[8]) && line[9] == ' ')
    return std::make_unique<UuePartDecoder>(message, lines, std::string(line.substr(10)));
  return nullptr;
}

}  // namespace

std::unique_ptr<PartDecoder> PartDecoderRegistry::FindDecoderForLine(
    Message& message, LineReader& lines, const MessageLine& line) {
  if (auto decoder = CheckMimeStart(message, lines, line)) return decoder;
  return CheckUueStart(message, lines, line.text);
}

}  // namespace vellox
