#pragma once
// Small text helpers shared by every layer. Case-insensitive means ASCII
// case-insensitive: header names, parameters and charset names are ASCII.

#include <string>
#include <string_view>
#include <vector>

namespace vellox {

inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool SameText(std::string_view a, std::string_view b);
bool StartsText(std::string_view text, std::string_view prefix);
bool EndsText(std::string_view text, std::string_view suffix);
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);

// Trim* remove spaces and control characters (bytes 0x00-0x20).
std::string_view Trim(std::string_view text);
std::string_view TrimLeft(std::string_view text);
std::string_view TrimRight(std::string_view text);

// The value of a hexadecimal digit (either case), -1 for any other character.
inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Every lone CR and lone LF becomes CR LF; CR LF pairs stay.
std::string CrLfLineEnds(std::string_view text);

// The same, with the last line ended too: every line of a non-empty text
// ends with CR LF.
std::string WithCrLfLineEnds(std::string_view text);

// Position of needle in haystack ignoring ASCII case, npos when absent.
size_t FindText(std::string_view haystack, std::string_view needle, size_t from = 0);

}  // namespace vellox
