#include "mail/encoded_words.h"

#include <algorithm>
#include <cstdint>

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

// The encoded word that `token` starts with; `token` holds no blank. Plain,
// case-sensitive searches, so an encoded word never spans a blank.
std::optional<EncodedWord> EncodedWordAtStart(std::string_view token) {
  if (!token.starts_with("=?")) return std::nullopt;
  const size_t p2 = token.find('?', 2);
  if (p2 == npos) return std::nullopt;
  const size_t p3 = token.find('?', p2 + 1);
  if (p3 == npos) return std::nullopt;
  const size_t p4 = token.find("?=", p3 + 1);
  if (p4 == npos) return std::nullopt;
  return EncodedWord{0, p4 + 2, token.substr(2, p2 - 2), token.substr(p2 + 1, p3 - p2 - 1),
                     token.substr(p3 + 1, p4 - p3 - 1)};
}

// The first encoded word inside text[start, tokenEnd): only the first "=?" of
// the range is tried.
std::optional<EncodedWord> FindEncodedWord(std::string_view text, size_t start, size_t tokenEnd) {
  const size_t p1 = text.substr(0, tokenEnd).find("=?", start);
  if (p1 == npos) return std::nullopt;
  std::optional<EncodedWord> word = EncodedWordAtStart(text.substr(p1, tokenEnd - p1));
  if (word) {
    word->start += p1;
    word->end += p1;
  }
  return word;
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
  return 0;  // outside the alphabet: zero bits
}

// Groups of four characters make three bytes; "=" ends the data, and a short
// last group still gives the bytes it holds whole (two characters one byte,
// three characters two), as encoders that drop the padding expect.
std::string DecodeB(std::string_view data) {
  data = data.substr(0, data.find('='));
  std::string out;
  out.reserve(data.size() / 4 * 3 + 2);
  uint32_t bits = 0;
  size_t count = 0;
  for (const char c : data) {
    bits = bits << 6 | static_cast<uint32_t>(Base64Value(c));
    if (++count == 4) {
      out += static_cast<char>(bits >> 16);
      out += static_cast<char>(bits >> 8);
      out += static_cast<char>(bits);
      bits = 0;
      count = 0;
    }
  }
  if (count == 2) {
    out += static_cast<char>(bits >> 4);
  } else if (count == 3) {
    out += static_cast<char>(bits >> 10);
    out += static_cast<char>(bits >> 2);
  }
  return out;
}

}  // namespace

// Tries "=?" the way DecodeHeaderText does: when the first one of a token
// starts no encoded word, the rest of the token is plain text. So each
// character is looked at a bounded number of times, however long the text.
size_t FindOutsideEncodedWords(std::string_view text, std::string_view delimiters) {
  size_t found = text.find_first_of(delimiters);
  size_t word = text.substr(0, found).find("=?");
  size_t tokenEnd = 0;
  while (word != npos) {
    if (word >= tokenEnd) tokenEnd = std::min(text.find_first_of(kBlanks, word), text.size());
    const std::optional<EncodedWord> encoded =
        EncodedWordAtStart(text.substr(word, tokenEnd - word));
    const size_t next = encoded ? word + encoded->end : tokenEnd;
    if (encoded && next > found) found = text.find_first_of(delimiters, next);
    word = next >= found ? npos : text.substr(0, found).find("=?", next);
  }
  return found;
}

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
// between them (normally the blanks that folded the header). The bytes of such
// adjacent words in one charset are converted together, so a character that
// an encoder cut across two words comes out whole.
std::string DecodeHeaderText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::string_view pendingCharset;  // the charset of pendingBytes
  std::string pendingBytes;
  bool pending = false;
  auto flush = [&] {
    if (!pending) return;
    out.append(CharsetToUtf8(pendingCharset, pendingBytes));
    pendingBytes.clear();
    pending = false;
  };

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
      flush();
      out.append(text.substr(pos, blank - pos));
      pos = blank;
      lastWasEncoded = false;
      continue;
    }

    std::optional<std::string> bytes = DecodeEncodedWordData(word->encoding, word->data);
    if (bytes && lastWasEncoded && pending && SameText(pendingCharset, word->charset)) {
      pendingBytes += *bytes;
    } else if (bytes) {
      flush();
      if (!lastWasEncoded) out.append(text.substr(pos, word->start - pos));
      pendingCharset = word->charset;
      pendingBytes = std::move(*bytes);
      pending = true;
    } else {
      flush();
      out.append(text.substr(pos, word->end - pos));
    }
    pos = word->end;
    lastWasEncoded = true;
  }
  flush();
  out.append(text.substr(std::min(pos, text.size())));
  return out;
}

}  // namespace vellox
