/*
 * Checks, repairs and converts byte strings as UTF-8. SequenceAt holds the well-formedness rule
 * used by RepairUtf8, Utf8OrWindows1252ToUtf8 and IllFormedUtf8Subparts. Each of them walks the
 * text and copies or skips every well-formed sequence. On a failure the first writes one U+FFFD
 * per maximal ill-formed subpart, the second reads only the lead byte as windows-1252, and the
 * third counts the subpart. IsValidUtf8 checks the same byte ranges on its own, stepping over
 * ASCII eight bytes at a time, and windows-1252 goes through a 32-entry table and AppendUtf8.
 */
#include "mail/utf8_text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace vellox {

namespace {

// Length of the well-formed sequence at text[i], or 0 when there is none; then
// `bad` is the length of the maximal ill-formed subpart starting there (>= 1).
size_t SequenceAt(std::string_view text, size_t i, size_t& bad) {
  // Precondition: i < text.size(); the caller's loop guarantees it.
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return 1;
  size_t trail = 0;
  // The allowed range of the first trail byte, narrowed for the leads E0, ED, F0 and F4 and
  // widened back to 80..BF after that byte.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    if (lead == 0xE0) low = 0xA0;   // overlong forms
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    if (lead == 0xF0) low = 0x90;   // overlong forms
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    bad = 1;
    return 0;
  }
  for (size_t k = 1; k <= trail; ++k) {
    // A sequence cut by the end of the text makes the k bytes read so far the subpart, e.g. "E2
    // 82" at the end gives bad = 2.
    if (i + k >= text.size()) {
      bad = k;
      return 0;
    }
    const auto byte = static_cast<unsigned char>(text[i + k]);
    // The offending byte is left out of the subpart: for "E0 80" the lead alone is bad (bad = 1),
    // and 80 is then looked at again as a lead.
    if (byte < low || byte > high) {
      bad = k;
      return 0;
    }
    low = 0x80;
    high = 0xBF;
  }
  return trail + 1;
}

constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

bool IsAscii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool IsValidUtf8(std::string_view bytes) {
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto end = p + bytes.size();
  while (p < end) {
    if (end - p >= 8) {  // most text is ASCII: step over it eight bytes at a time
      uint64_t word;
      std::memcpy(&word, p, 8);
      // Every ASCII byte has its top bit clear, so the mask is zero only when all eight bytes are
      // ASCII.
      const uint64_t high = word & 0x8080808080808080ULL;
      if (high == 0) {
        p += 8;
        continue;
      }
      // Straight to the first byte that is not ASCII.
      if constexpr (std::endian::native == std::endian::little)
        p += std::countr_zero(high) / 8;
    }
    // On big-endian targets p is still at the word's start, so any ASCII bytes before the first
    // high byte are passed here one at a time.
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
    } else if (c >= 0xC2 && c <= 0xDF) {
      // (x & 0xC0) == 0x80 tests for a trail byte 80..BF, and the length test comes first so no
      // byte past end is read.
      if (end - p < 2 || (p[1] & 0xC0) != 0x80) return false;
      p += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      if (end - p < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return false;
      if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] > 0x9F)) return false;  // overlong, surrogate
      p += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      if (end - p < 4 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80)
        return false;
      if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] > 0x8F)) return false;  // overlong, > U+10FFFF
      p += 4;
    } else {
      return false;
    }
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  // The range of the value picks the form, e.g. U+00E9 (below 0x800) gives C3 A9; every value from
  // 0x10000 up takes the four-byte branch.
  const auto cp = static_cast<uint32_t>(codePoint);
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string RepairUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  size_t i = 0;
  while (i < bytes.size()) {
    size_t bad = 0;
    const size_t length = SequenceAt(bytes, i, bad);
    if (length > 0) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      out.append(kReplacementCharacter);
      // One U+FFFD per subpart, not per byte: "E2 82 41" gives U+FFFD then "A".
      i += bad;
    }
  }
  return out;
}

namespace {

void AppendWindows1252(std::string& out, char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x80)
    out += c;
  else
    AppendUtf8(out, Windows1252CodePoint(byte));
}

}  // namespace

char32_t Windows1252CodePoint(unsigned char byte) {
  // Bytes 80..9F index the table at byte - 0x80, and every other byte, ASCII and A0..FF alike, is
  // the code point of the same value.
  return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  // This is a guess, not a bound: each byte from 80 up grows to two or three UTF-8 bytes.
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) AppendWindows1252(out, c);
  return out;
}

std::string Utf8OrWindows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  size_t i = 0;
  while (i < bytes.size()) {
    size_t bad = 0;
    const size_t length = SequenceAt(bytes, i, bad);
    if (length > 0) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      // Only the lead byte is read as windows-1252 and the scan resumes at the next byte, so "E2
      // 82 41" gives "â", then 82 through the table as its own lead, then "A".
      AppendWindows1252(out, bytes[i]);
      ++i;
    }
  }
  return out;
}

size_t IllFormedUtf8Subparts(std::string_view bytes) {
  size_t count = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t bad = 0;
    const size_t length = SequenceAt(bytes, i, bad);
    if (length > 0) {
      i += length;
    } else {
      ++count;
      // Stepping by the subpart's length makes the count equal to the number of U+FFFD that
      // RepairUtf8 writes for the same bytes.
      i += bad;
    }
  }
  return count;
}

std::string_view WithoutUtf8ByteOrderMark(std::string_view bytes) {
  // Only one leading mark is removed.
  if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
  return bytes;
}

}  // namespace vellox
