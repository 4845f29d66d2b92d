/*
 * Decodes a MIME part body sent as uuencode or xxencode, fed in chunks that may split lines
 * anywhere. DecodeChunk puts the lines back together across chunks, taking CR, LF or CR LF as the
 * ending, and hands each whole line to DecodeLine. DecodeLine skips leading blank lines, takes an
 * optional begin line, picks the scheme on the first data line, and stops for good at "end". Each
 * data line goes through the inner line decoder, bound to a local string sink, and the result is
 * re-emitted to this decoder's own sink. EndDecoding decodes a last line that has no ending.
 */
#include "mail/mime/uuencoded_body_decoder.h"

#include "mail/byte_sink.h"
#include "shared/text_util.h"

namespace vellox {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "begin NNN name": three or four digits of mode, a space, then the name.
bool IsBeginLine(std::string_view line, std::string_view& name) {
  if (!StartsText(line, "begin ")) return false;
  size_t i = 6;
  while (i < line.size() && IsDigit(line[i])) ++i;
  // Counting starts at 6, so i of 9 or 10 means three or four digits. Example: "begin 644 a.txt"
  // stops at 9 on a space, which gives the name "a.txt".
  if (i < 9 || i > 10 || i >= line.size() || line[i] != ' ') return false;
  name = line.substr(i + 1);
  return true;
}

// Hands the decoded bytes of the inner line decoder on to our own sink.
class ForwardSink final : public ByteSink {
 public:
  explicit ForwardSink(std::string& into) : into_(into) {}
  void Write(std::string_view bytes) override { into_.append(bytes); }

 private:
  std::string& into_;
};

}  // namespace

bool IsUuencodeTransferEncoding(std::string_view encoding) {
  return SameText(encoding, "x-uuencode") || SameText(encoding, "uuencode") ||
         SameText(encoding, "x-uue") || SameText(encoding, "uue");
}

void UuencodedBodyDecoder::ResetState() {
  stage_ = Stage::BeforeData;
  partial_.clear();
  afterCR_ = false;
  lines_.reset();
  beginName_.clear();
}

void UuencodedBodyDecoder::DecodeLine(std::string_view line) {
  if (stage_ == Stage::Done) return;
  const std::string_view trimmed = Trim(line);
  if (stage_ == Stage::BeforeData) {
    if (trimmed.empty()) return;
    std::string_view name;
    if (IsBeginLine(line, name)) {
      beginName_ = std::string(name);
      stage_ = Stage::Data;
      return;
    }
    stage_ = Stage::Data;  // no begin line: the data start here
  }
  // "end" is checked before the scheme is chosen, so a block with no data never creates a line
  // decoder.
  if (SameText(trimmed, "end")) {
    stage_ = Stage::Done;
    return;
  }
  if (trimmed.empty()) return;
  if (!lines_) {
    // The first data line tells the scheme: a full xxencoded line starts with "h".
    if (line[0] == 'h')
      lines_ = std::make_unique<XxeDecoder>();
    else
      lines_ = std::make_unique<UueDecoder>();
  }
  // A lone fill character is a line of length zero, so it is dropped before decoding.
  if (line.size() == 1 && line[0] == lines_->FillChar()) return;
  std::string bytes;
  ForwardSink sink(bytes);
  lines_->BeginDecoding(sink);
  lines_->DecodeChunk(line);
  lines_->EndDecoding();
  Emit(bytes);
}

void UuencodedBodyDecoder::DecodeChunk(std::string_view text) {
  size_t i = 0;
  // This LF pairs with the CR that ended the previous chunk and must not start a new line.
  if (afterCR_ && !text.empty() && text[0] == '\n') i = 1;
  afterCR_ = false;
  while (i < text.size()) {
    const size_t eol = text.find_first_of("\r\n", i);
    if (eol == std::string_view::npos) {
      partial_.append(text.substr(i));
      return;
    }
    partial_.append(text.substr(i, eol - i));
    DecodeLine(partial_);
    partial_.clear();
    // A CR at the very end of a chunk may be the first half of a CR LF split across chunks.
    if (text[eol] == '\r' && eol + 1 == text.size()) afterCR_ = true;
    // A CR LF inside the chunk is skipped as one ending; a lone CR or LF is skipped as one
    // character.
    i = eol + 1 + (text[eol] == '\r' && eol + 1 < text.size() && text[eol + 1] == '\n' ? 1 : 0);
  }
}

// The pending line is decoded before the base unbinds the sink, because once unbound its output
// would be dropped.
void UuencodedBodyDecoder::EndDecoding() {
  if (!partial_.empty()) DecodeLine(partial_);
  partial_.clear();
  TransferDecoder::EndDecoding();
}

}  // namespace vellox
