#include "mail/header_text.h"

#include "mail/utf8_text.h"
#include "shared/text_util.h"

namespace vellox {

namespace {

constexpr size_t npos = std::string_view::npos;

bool HasBlank(std::string_view text) { return text.find_first_of(" \t") != npos; }

// The raw line with the 8-bit bytes of each "Q" encoded word escaped.
std::string EscapeEightBitInQWords(std::string_view raw) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(raw.size() + 16);
  size_t pos = 0;
  for (;;) {
    const size_t start = raw.find("=?", pos);
    const size_t q1 = start == npos ? npos : raw.find('?', start + 2);
    const size_t q2 = q1 == npos ? npos : raw.find('?', q1 + 1);
    const size_t end = q2 == npos ? npos : raw.find("?=", q2 + 1);
    if (end == npos) break;
    const std::string_view word = raw.substr(start, end + 2 - start);
    if (HasBlank(word) || !SameText(raw.substr(q1 + 1, q2 - q1 - 1), "Q")) {
      out.append(raw.substr(pos, q2 + 1 - pos));  // not a Q word: look on after its "?"
      pos = q2 + 1;
      continue;
    }
    out.append(raw.substr(pos, q2 + 1 - pos));
    for (const char c : raw.substr(q2 + 1, end - q2 - 1)) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80) {
        out += c;
      } else {
        out += '=';
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
      }
    }
    out += "?=";
    pos = end + 2;
  }
  out.append(raw.substr(pos));
  return out;
}

}  // namespace

std::string HeaderBytesToText(std::string_view raw) {
  if (IsValidUtf8(raw)) return std::string(raw);
  const std::string escaped = EscapeEightBitInQWords(raw);
  // UTF-8 but for one sequence cut short (a name truncated, a fold inside
  // a character) is UTF-8. Anything else is an 8-bit charset throughout: the
  // byte pairs of a legacy text that happen to form UTF-8 are not UTF-8.
  if (IllFormedUtf8Subparts(escaped) <= 1) return Utf8OrWindows1252ToUtf8(escaped);
  return Windows1252ToUtf8(escaped);
}

std::string HeaderBytesToText(std::string_view raw, const TextEncoding& charset) {
  return charset.ToUtf8(EscapeEightBitInQWords(raw));
}

}  // namespace vellox
