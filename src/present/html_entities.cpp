/*
 * Decodes one HTML character reference at the start of a text. Numeric forms are read digit by
 * digit and mapped to a code point. Named forms are looked up by binary search, first with their
 * ";" and then, for the legacy names, as the longest name that fits without it. Each success
 * appends UTF-8 to the caller's string and returns the bytes used.
 */
#include "present/html_entities.h"

#include <algorithm>
#include <iterator>

#include "mail/utf8_text.h"

namespace vellox {

namespace {

struct NamedReference {
  std::string_view name;  // with its ";", or without for the legacy forms
  std::string_view text;  // UTF-8
};

// FindNamed's lower_bound needs this table sorted by name in byte order.
constexpr NamedReference kNamedReferences[] = {
#include "present/html_entities_table.inc"
};

// The longest name written without ";" ("frac12", "middot").
constexpr size_t kLongestLegacyName = 6;

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

const NamedReference* FindNamed(std::string_view name) {
  const auto it = std::lower_bound(std::begin(kNamedReferences), std::end(kNamedReferences), name,
                                   [](const NamedReference& r, std::string_view n) { return r.name < n; });
  return it != std::end(kNamedReferences) && it->name == name ? &*it : nullptr;
}

size_t DecodeNumeric(std::string_view text, std::string& out) {
  // text starts with "&#"
  size_t i = 2;
  const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  const size_t digitsStart = i;
  char32_t value = 0;
  bool tooLarge = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) break;
    if (!tooLarge) {
      value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
      // Past 0x10FFFF the value stops growing, so a long run of digits cannot overflow, yet every
      // digit is still consumed: "&#99999999;" gives U+FFFD and takes all 11 bytes.
      if (value > 0x10FFFF) tooLarge = true;
    }
  }
  if (i == digitsStart) return 0;  // "&#" or "&#x" with no digit: text
  if (i < text.size() && text[i] == ';') ++i;
  if (tooLarge || value == 0 || (value >= 0xD800 && value <= 0xDFFF))
    value = 0xFFFD;
  else if (value >= 0x80 && value <= 0x9F)  // C1 controls mean windows-1252 (HTML Standard)
    value = Windows1252CodePoint(static_cast<unsigned char>(value));
  AppendUtf8(out, value);
  return i;
}

}  // namespace

size_t DecodeCharacterReference(std::string_view text, std::string& out) {
  if (text.size() < 2 || text[0] != '&') return 0;
  if (text[1] == '#') return DecodeNumeric(text, out);
  size_t end = 1;
  while (end < text.size() && IsAsciiAlnum(text[end])) ++end;
  if (end == 1) return 0;
  if (end < text.size() && text[end] == ';') {
    // substr(1, end) takes end bytes from offset 1, so the name keeps its ";": for "&amp;", end is
    // 4 and "amp;" is looked up.
    if (const NamedReference* r = FindNamed(text.substr(1, end))) {
      out.append(r->text);
      return end + 1;
    }
  }
  // Some names may go without their ";": the longest one that fits.
  for (size_t length = std::min(end - 1, kLongestLegacyName); length >= 2; --length) {
    if (const NamedReference* r = FindNamed(text.substr(1, length))) {
      out.append(r->text);
      return 1 + length;
    }
  }
  return 0;
}

}  // namespace vellox
