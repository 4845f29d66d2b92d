/*
 * Tests for the text helpers: case-insensitive comparison and search that fold ASCII only,
 * trimming, and conversion of every line break to CRLF.
 */
#include "shared/text_util.h"

#include <gtest/gtest.h>

namespace vellox {
namespace {

TEST(TextUtil, CaseInsensitiveComparisonsAreAsciiOnly) {
  EXPECT_TRUE(SameText("Content-Type", "content-TYPE"));
  EXPECT_FALSE(SameText("Content-Type", "Content-Typ"));
  EXPECT_FALSE(SameText("\xC3\xA9", "\xC3\x89"));  // é and É differ outside ASCII
  EXPECT_TRUE(StartsText("MULTIPART/mixed", "multipart/"));
  EXPECT_TRUE(EndsText("photo.JPG", ".jpg"));
  // FindText returns the offset of the first match in any case, or npos when the needle is longer
  // than the haystack.
  EXPECT_EQ(FindText("abcBoundary--", "BOUNDARY"), 3u);
  EXPECT_EQ(FindText("abc", "abcd"), std::string_view::npos);
}

// The cases cover matches found at a letter or at another byte, and a partial match cut off by the
// end. They also cover a false start overlapping the real match at 1 in "aaab", start positions at
// and past the end, and an empty needle, which matches at the start position.
TEST(TextUtil, FindTextFindsTheFirstMatchInAnyCase) {
  const struct {
    std::string_view haystack, needle;
    size_t from, expected;
  } cases[] = {
      {"<html><!DOCTYPE HTML>", "<!doctype html>", 0, 6},  // found by a non-letter
      {"xx<!doctype html", "<!doctype html>", 0, std::string_view::npos},  // cut short
      {"a CID:x cid:y", "cid:", 0, 2},                     // found by a letter, either case
      {"a CID:x cid:y", "cid:", 3, 8},
      {"aaab", "aab", 0, 1},                               // a false start just before
      {"abc", "c", 2, 2},                                  // the last character
      {"abc", "c", 3, std::string_view::npos},
      {"abc", "a", 5, std::string_view::npos},             // from past the end
      {"ab", "", 1, 1},
      {"<<", "<x", 0, std::string_view::npos},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindText(c.haystack, c.needle, c.from), c.expected) << c.haystack << " / " << c.needle;
}

TEST(TextUtil, TrimRemovesSpacesAndControlCharacters) {
  // Control bytes such as \x01 are trimmed like spaces, while the space inside "x y" stays.
  EXPECT_EQ(Trim(" \t\r\n x y \x01"), "x y");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a \n"), "  a");
  EXPECT_EQ(Trim(" \t "), "");
}

// A lone CR, a lone LF and a CRLF pair each become one CRLF. "\n\r" is two breaks because LF
// followed by CR is not a pair. "\r\r\n" is a lone CR followed by a pair.
TEST(CrLfLineEnds, EveryKindOfBreakBecomesCrLf) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},           {"a", "a"},           {"a\nb", "a\r\nb"},
      {"a\rb", "a\r\nb"}, {"a\r\nb", "a\r\nb"}, {"\n\r", "\r\n\r\n"},
      {"\r\r\n", "\r\n\r\n"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(CrLfLineEnds(in), out) << in;
}

}  // namespace
}  // namespace vellox
