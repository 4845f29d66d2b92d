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
  std::string line_end;
  while (body_end > 0) {
    const char c = text[body_end - 1];
    if (IsLineEnd(c)) {
      line_end.push_back(c);
    } else if (c != ' ' && c != '\t') {
      break;
    }
    --body_end;
  }
  std::string line(text.substr(0, body_end));
  line.append(line_end.rbegin(), line_end.rend());
  const std::string_view in(line);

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
