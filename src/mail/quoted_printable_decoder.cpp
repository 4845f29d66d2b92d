#include "mail/quoted_printable_decoder.h"

#include <cstring>

#include "shared/text_util.h"

namespace vellox {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

void QuotedPrintableDecoder::DecodeChunk(std::string_view text) {
  // Blanks before the line end were added in transport (RFC 2045 rule 3):
  // drop them, keeping the line-end bytes in their order.
  std::size_t body_end = text.size();
  std::size_t line_end_count = 0;
  char line_end[2];  // at most CR LF are kept; more line-end bytes are rare
  std::string extra_line_end;
  while (body_end > 0) {
    const char c = text[body_end - 1];
    if (IsLineEnd(c)) {
      if (line_end_count < 2)
        line_end[line_end_count] = c;
      else
        extra_line_end.push_back(c);
      ++line_end_count;
    } else if (c != ' ' && c != '\t') {
      break;
    }
    --body_end;
  }
  // The chunk without its trailing blanks, its line-end bytes kept in order;
  // line_ is reused from chunk to chunk.
  line_.assign(text.data(), body_end);
  line_.append(extra_line_end.rbegin(), extra_line_end.rend());
  for (std::size_t k = std::min<std::size_t>(line_end_count, 2); k > 0; --k) line_ += line_end[k - 1];
  const std::string_view in(line_);

  // The output is never longer than the input: write through a pointer.
  buffer_.resize(in.size());
  char* out = buffer_.data();
  const std::size_t n = in.size();
  std::size_t i = 0;
  while (i < n) {
    // Copy the run up to the next "=" in one go.
    const void* eq = std::memchr(in.data() + i, '=', n - i);
    const std::size_t run = eq ? static_cast<const char*>(eq) - (in.data() + i) : n - i;
    std::memcpy(out, in.data() + i, run);
    out += run;
    i += run;
    if (i == n) break;
    ++i;  // the "="
    if (i == n) break;  // a final "=" is dropped
    int value = 0;
    int digits = 0;
    while (digits < 2 && i < n) {
      const int h = HexValue(in[i]);
      if (h < 0) break;
      value = value * 16 + h;
      ++digits;
      ++i;
    }
    if (digits == 0) {
      // Soft line break, or a stray "=" whose next character is kept.
      for (int k = 0; k < 2 && i < n && IsLineEnd(in[i]); ++k) ++i;
    } else if (value == 0x20 && i < n && IsLineEnd(in[i])) {
      *out++ = ' ';
      *out++ = '\r';
      *out++ = '\n';
      for (int k = 0; k < 2 && i < n && IsLineEnd(in[i]); ++k) ++i;
    } else {
      *out++ = static_cast<char>(value);
    }
  }
  buffer_.resize(static_cast<std::size_t>(out - buffer_.data()));
  Emit(buffer_);
}

}  // namespace vellox
