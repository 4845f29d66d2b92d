#include "mail/utf8_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vellox {
namespace {

TEST(Utf8Text, ValidationFollowsRfc3629) {
  struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ASCII text, longer than one word of eight bytes", true},
      {"caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e", true},
      {"\xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", true},  // €, an emoji, U+10FFFF
      {"\xED\x9F\xBF", true},                                     // U+D7FF, below the surrogates
      {"\xC0\xAF", false},                                        // overlong "/"
      {"\xE0\x9F\xBF", false},                                    // overlong three-byte form
      {"\xF0\x8F\xBF\xBF", false},                                // overlong four-byte form
      {"\xED\xA0\x80", false},                                    // a surrogate
      {"\xF4\x90\x80\x80", false},                                // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"abcdefgh\xC3", false},                                    // cut after the lead byte
      {"\xE2\x82", false},
      {"\x80 stray continuation", false},
      {"\xE9t\xE9", false},                                       // Latin-1
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
}

TEST(Utf8Text, ValidationAgreesWithRepairOnRandomBytes) {
  // Repair leaves a string alone exactly when every sequence is well formed.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> length(0, 40);
  const std::string alphabet = "a\x7F\x80\x8F\x90\x9F\xA0\xBF\xC2\xDF\xE0\xE1\xED\xEF\xF0\xF1\xF4\xF5\xFF";
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  for (int i = 0; i < 20000; ++i) {
    std::string s;
    for (int n = length(random); n > 0; --n) s += alphabet[pick(random)];
    ASSERT_EQ(IsValidUtf8(s), RepairUtf8(s) == s) << ::testing::PrintToString(s);
  }
}

}  // namespace
}  // namespace vellox
