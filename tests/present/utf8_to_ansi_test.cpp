#include "present/utf8_to_ansi.h"

#include <gtest/gtest.h>

namespace vellox {
namespace {

struct ConversionCase {
  std::string input;
  std::string output;
};

// Nothing is lost and nothing becomes "?": a leading byte-order mark goes,
// ill-formed bytes become U+FFFD in place.
TEST(Utf8ToAnsiTest, KeepsTextDropsLeadingMarkRepairsBadBytes) {
  const ConversionCase cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"\xEF\xBB\xBF<html>\xC3\xA9</html>", "<html>\xC3\xA9</html>"},
      {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
      {"\xF0\x9F\x98\x80 emoji", "\xF0\x9F\x98\x80 emoji"},
      {"caf\xE9!", "caf\xEF\xBF\xBD!"},
  };
  for (const ConversionCase& c : cases) EXPECT_EQ(Utf8ToAnsi(c.input), c.output) << c.input;
  EXPECT_TRUE(LooksLikeUtf8("d\xC3\xA9j\xC3\xA0"));
  EXPECT_FALSE(LooksLikeUtf8("d\xE9j\xE0"));
}

}  // namespace
}  // namespace vellox
