#pragma once
// UTF-8 checks and repairs, and the windows-1252 reading that every
// undecodable 8-bit text falls back to.

#include <string>
#include <string_view>

namespace vellox {

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsAscii(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

// Appends the UTF-8 form of a code point (callers pass scalar values only).
void AppendUtf8(std::string& out, char32_t codePoint);

// Keeps every well-formed sequence and puts one U+FFFD in place of each
// maximal ill-formed subpart, the way browsers repair UTF-8.
std::string RepairUtf8(std::string_view bytes);

// The character of a windows-1252 byte; the five bytes that code page leaves
// undefined are the C1 controls of the same value.
char32_t Windows1252CodePoint(unsigned char byte);

// Each byte as windows-1252; the five bytes that code page leaves undefined
// become the C1 controls of the same value, so no byte is ever lost.
std::string Windows1252ToUtf8(std::string_view bytes);

// Keeps every well-formed UTF-8 sequence and reads each other byte as
// windows-1252: a text that is UTF-8 but for one cut sequence keeps its
// UTF-8, and an 8-bit text reads as Windows1252ToUtf8 would.
std::string Utf8OrWindows1252ToUtf8(std::string_view bytes);

// How many maximal ill-formed subparts the bytes hold: 0 for valid UTF-8,
// 1 for UTF-8 with one sequence cut short.
size_t IllFormedUtf8Subparts(std::string_view bytes);

std::string_view WithoutUtf8ByteOrderMark(std::string_view bytes);

}  // namespace vellox
