/*
 * ASCII-only comparison, search, case mapping, trimming and line-end conversion over string_view.
 * SameText is the base that StartsText, EndsText and FindText build on. The trim functions return
 * views into the caller's text, so their results live only as long as that text.
 */
#include "shared/text_util.h"

#include <cstring>

namespace vellox {

namespace {
// The unsigned cast stops bytes 0x80 and above, which are negative as char, from counting as
// control characters.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }
}  // namespace

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool StartsText(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

bool EndsText(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         SameText(text.substr(text.size() - suffix.size()), suffix);
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::string_view TrimLeft(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsTrimmed(text[i])) ++i;
  return text.substr(i);
}

std::string_view TrimRight(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && IsTrimmed(text[n - 1])) --n;
  return text.substr(0, n);
}

std::string_view Trim(std::string_view text) { return TrimRight(TrimLeft(text)); }

size_t FindText(std::string_view haystack, std::string_view needle, size_t from) {
  // An empty needle matches at from itself, provided from is no further than the haystack's end.
  if (needle.empty()) return from <= haystack.size() ? from : std::string_view::npos;
  if (haystack.size() < needle.size()) return std::string_view::npos;
  // last is the final start with room for the whole needle: a haystack of 10 and a needle of 4
  // give 6.
  const size_t last = haystack.size() - needle.size();
  // Candidates are found by their first character alone, which for most
  // needles ("<!doctype", "cid:") is no letter: memchr then skips the text
  // between them at full speed.
  const char first = needle.front();
  const char lower = AsciiLower(first);
  const char upper = AsciiUpper(first);
  for (size_t i = from; i <= last; ++i) {
    // A non-letter has one case, so memchr jumps i to the next candidate; letters are checked in
    // both cases byte by byte.
    if (lower == upper) {
      const void* hit = std::memchr(haystack.data() + i, first, last + 1 - i);
      if (hit == nullptr) break;
      i = static_cast<size_t>(static_cast<const char*>(hit) - haystack.data());
    } else if (haystack[i] != lower && haystack[i] != upper) {
      continue;
    }
    if (SameText(haystack.substr(i + 1, needle.size() - 1), needle.substr(1))) return i;
  }
  return std::string_view::npos;
}

std::string CrLfLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // The LF of a CR LF pair is skipped, so "a\r\nb" and "a\rb" both give "a\r\nb".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string WithCrLfLineEnds(std::string_view text) {
  std::string out = CrLfLineEnds(text);
  if (!text.empty() && text.back() != '\r' && text.back() != '\n') out += "\r\n";
  return out;
}

}  // namespace vellox
