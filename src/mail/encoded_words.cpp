#include "mail/encoded_words.h"

#include <algorithm>

#include "mail/text_encoding.h"
#include "shared/text_util.h"

namespace vellox {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr size_t npos = std::string_view::npos;

struct EncodedWord {
  size_t start;  // the "=" of "=?"
  size_t end;    // one past the "=" of "?="
  std::string_view charset, encoding, data;
};

// The first encoded word inside text[start, tokenEnd). Plain, case-sensitive
// searches; every delimiter must lie inside the token, so an encoded word
// never spans a blank.
std::optional<EncodedWord> FindEncodedWord(std::string_view text, size_t start, size_t tokenEnd) {
  const std::string_view token = text.substr(0, tokenEnd);
  const size_t p1 = token.find("=?", start);
  if (p1 == npos) return std::nullopt;
  const size_t p2 = token.find('?', p1 + 2);
  if (p2 == npos) return std::nullopt;
  const size_t p3 = token.find('?', p2 + 1);
  if (p3 == npos) return std::nullopt;
  const size_t p4 = token.find("?=", p3 + 1);
  if (p4 == npos) return std::nullopt;
  return EncodedWord{p1, p4 + 2, text.substr(p1 + 2, p2 - p1 - 2),
                     text.substr(p2 + 1, p3 - p2 - 1), text.substr(p3 + 1, p4 - p3 - 1)};
}

std::string DecodeQ(std::string_view data) {
  std::string out;
  out.reserve(data.size());
  for (size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (c == '_') {
      out += ' ';
    } else if (c == '=' && i + 2 < data.size()) {
      const int high = HexValue(data[i + 1]);
      const int low = HexValue(data[i + 2]);
      // A broken escape still stands for one character: a space.
      out += (high < 0 || low < 0) ? ' ' : static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return 0;  // outside the alphabet, "=" included: zero bits
}

// Whole groups of four only; a padded group ends the data.
std::string DecodeB(std::string_view data) {
  std::string out;
  out.reserve(data.size() / 4 * 3);
  for (size_t g = 0; g + 4 <= data.size(); g += 4) {
    const int a = Base64Value(data[g]), b = Base64Value(data[g + 1]);
    const int c = Base64Value(data[g + 2]), d = Base64Value(data[g + 3]);
    const char bytes[3] = {static_cast<char>((a * 4 + b / 16) & 0xFF),
                           static_cast<char>((b * 16 + c / 4) & 0xFF),
                           static_cast<char>((c * 64 + d) & 0xFF)};
    if (data[g + 3] == '=') {
      out.append(bytes, data[g + 2] == '=' ? 1 : 2);
      break;
    }
    out.append(bytes, 3);
  }
  return out;
}

}  // namespace

std::optional<std::string> DecodeEncodedWordData(std::string_view encoding,
                                                 std::string_view data) {
  if (SameText(encoding, "Q")) return DecodeQ(data);
  if (SameText(encoding, "B")) return DecodeB(data);
  if (encoding == "8") return std::string(data);
  return std::nullopt;
}

// The output is built front to back: text once passed is never looked at
// again, so a header with thousands of words stays linear. A decoded word that
// follows an encoded word with no plain token in between drops what lay
// between them (normally the blanks that folded the header).
std::string DecodeHeaderText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;  // input consumed so far
  bool lastWasEncoded = false;
  while (pos < text.size()) {
    const size_t start = text.find_first_not_of(kBlanks, pos);
    if (start == npos) break;
    const size_t blank = text.find_first_of(kBlanks, start);
    const size_t tokenEnd = blank == npos ? text.size() : blank;

    const std::optional<EncodedWord> word = FindEncodedWord(text, start, tokenEnd);
    if (!word) {
      if (blank == npos) break;
      out.append(text.substr(pos, blank - pos));
      pos = blank;
      lastWasEncoded = false;
      continue;
    }

    std::optional<std::string> decoded;
    if (std::optional<std::string> bytes = DecodeEncodedWordData(word->encoding, word->data))
      decoded = CharsetToUtf8(word->charset, *bytes);

    if (decoded && lastWasEncoded) {
      out.append(*decoded);
    } else if (decoded) {
      out.append(text.substr(pos, word->start - pos));
      out.append(*decoded);
    } else {
      out.append(text.substr(pos, word->end - pos));
    }
    pos = word->end;
    lastWasEncoded = true;
  }
  out.append(text.substr(std::min(pos, text.size())));
  return out;
}

}  // namespace vellox
