#include "mail/quoted_printable_decoder.h"

namespace vellox {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

void TIdDecoderQuotedPrintable::DecodeChunk(std::string_view text) {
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

  buffer_.clear();
  buffer_.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    const std::size_t eq = in.find('=', i);
    if (eq == std::string_view::npos) {
      buffer_.append(in.substr(i));
      break;
    }
    buffer_.append(in.substr(i, eq - i));
    i = eq + 1;
    if (i == in.size()) break;  // a final "=" is dropped

    int value = 0;
    int digits = 0;
    while (digits < 2 && i < in.size() && HexValue(in[i]) >= 0) {
      value = value * 16 + HexValue(in[i]);
      ++digits;
      ++i;
    }
    if (digits == 0) {
      // Soft line break, or a stray "=" whose next character is kept.
      for (int n = 0; n < 2 && i < in.size() && IsLineEnd(in[i]); ++n) ++i;
    } else if (value == 0x20 && i < in.size() && IsLineEnd(in[i])) {
      buffer_.append(" \r\n");
      for (int n = 0; n < 2 && i < in.size() && IsLineEnd(in[i]); ++n) ++i;
    } else {
      buffer_.push_back(static_cast<char>(value));
    }
  }
  Emit(buffer_);
}

}  // namespace vellox
