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
  EXPECT_EQ(FindText("abcBoundary--", "BOUNDARY"), 3u);
  EXPECT_EQ(FindText("abc", "abcd"), std::string_view::npos);
}

TEST(TextUtil, TrimRemovesSpacesAndControlCharacters) {
  EXPECT_EQ(Trim(" \t\r\n x y \x01"), "x y");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a \n"), "  a");
  EXPECT_EQ(Trim(" \t "), "");
}

TEST(CrLfLineEnds, EveryKindOfBreakBecomesCrLf) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},           {"a", "a"},           {"a\nb", "a\r\nb"},
      {"a\rb", "a\r\nb"}, {"a\r\nb", "a\r\nb"}, {"\n\r", "\r\n\r\n"},
      {"\r\r\n", "\r\n\r\n"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(CrLfLineEnds(in), out) << in;
}

}  // namespace
}  // namespace vellox
