#include "mail/quoted_printable_decoder.h"

#include "shared/text_util.h"

namespace vellox {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

size_t QuotedPrintableDecoder::Decode(std::string_view in, bool final) {
  // The output is never longer than the input: write through a pointer.
  buffer_.resize(in.size());
  char* out = buffer_.data();
  const size_t n = in.size();
  size_t i = 0;
  size_t undecided = 0;
  while (i < n) {
    const char c = in[i];
    if (c != '=' && !IsBlank(c)) {
      *out++ = c;
      ++i;
      continue;
    }
    if (IsBlank(c)) {
      // Blanks before a line end were added in transport (RFC 2045 rule 3).
      size_t j = i;
      while (j < n && IsBlank(in[j])) ++j;
      if (j == n) {
        if (!final) undecided = n - i;
        break;  // at the end of the data they stand before its line end
      }
      if (!IsLineEnd(in[j]))
        for (; i < j; ++i) *out++ = in[i];
      i = j;
      continue;
    }
    // An "=": an escape, a soft line break, or a stray "=".
    if (i + 1 == n) {
      if (!final) undecided = 1;
      break;  // a final "=" is a soft line break
    }
    const int high = HexValue(in[i + 1]);
    if (high >= 0) {
      if (i + 2 == n && !final) {
        undecided = 2;
        break;
      }
      const int low = i + 2 < n ? HexValue(in[i + 2]) : -1;
      if (low >= 0) {
        *out++ = static_cast<char>(high * 16 + low);
        i += 3;
      } else {
        *out++ = static_cast<char>(high);  // a single digit gives its value
        i += 2;
      }
      continue;
    }
    size_t j = i + 1;
    while (j < n && IsBlank(in[j])) ++j;
    if (j == n || (in[j] == '\r' && j + 1 == n)) {
      if (!final) undecided = n - i;
      break;  // a soft line break, whatever still follows it
    }
    if (IsLineEnd(in[j])) {  // a soft line break: the "=", its blanks and its line end go
      i = j + ((in[j] == '\r' && j + 1 < n && in[j + 1] == '\n') ? 2 : 1);
      continue;
    }
    ++i;  // a stray "=" is dropped; the character after it stays
  }
  buffer_.resize(static_cast<size_t>(out - buffer_.data()));
  return undecided;
}

void QuotedPrintableDecoder::DecodeChunk(std::string_view text) {
  std::string_view in = text;
  if (!carry_.empty()) {
    joined_.assign(carry_);
    joined_.append(text);
    in = joined_;
  }
  const size_t undecided = Decode(in, false);
  carry_.assign(in.substr(in.size() - undecided));
  Emit(buffer_);
}

void QuotedPrintableDecoder::EndDecoding() {
  if (!carry_.empty()) {
    Decode(carry_, true);
    carry_.clear();
    Emit(buffer_);
  }
  TransferDecoder::EndDecoding();
}

}  // namespace vellox
