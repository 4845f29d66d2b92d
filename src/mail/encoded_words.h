#pragma once
// RFC 2047 encoded words (=?charset?encoding?data?=) in header texts.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vellox {

// Replaces every encoded word that decodes by its text; UTF-8 in and out.
// Blanks (space, tab) between two adjacent encoded words are removed. Never
// throws; a text without encoded words comes back unchanged.
std::string DecodeHeaderText(std::string_view text);

// The position of the first character of `delimiters` in text that is not
// inside an encoded word (npos when none is): a structured header is split
// with encoded words taken whole, whatever characters their data holds.
size_t FindOutsideEncodedWords(std::string_view text, std::string_view delimiters);

// The bytes of an encoded word's data for the encoding letter "Q", "B" or
// "8" (any case); nullopt for any other letter.
std::optional<std::string> DecodeEncodedWordData(std::string_view encoding,
                                                 std::string_view data);

}  // namespace vellox
