/*
 * Tests ParseVersion, which fills the four parts of a VersionNumber from dotted text, and
 * CompareVersions, which orders two such numbers.
 */
#include "shared/version_numbers.h"

#include <gtest/gtest.h>

namespace vellox {
namespace {

// Parsing stops at the first part that is not an integer, leaving that part and every later one as
// they were; this is why each case starts from 7.7.7.7. A fifth part is ignored. "-1" wraps to
// 0xFFFFFFFF, "0x10" reads as 16 and "$ff" as 255. 2147483648 is above the signed 32-bit limit, so
// parsing stops there.
TEST(VersionNumbers, ParseVersionFillsPartsUntilOneIsNotAnInteger) {
  const struct {
    const char* text;
    VersionNumber expected;  // parsed over 7.7.7.7
  } cases[] = {
      {"1.2.3.4", {1, 2, 3, 4}},
      {"2.10", {2, 10, 7, 7}},
      {"1.x.3", {1, 7, 7, 7}},
      {"1.2.3.4.5", {1, 2, 3, 4}},
      {"", {7, 7, 7, 7}},
      {"1..3", {1, 7, 7, 7}},
      {"1.2 .3", {1, 7, 7, 7}},
      {"-1.0x10.$ff", {0xFFFFFFFFu, 16, 255, 7}},
      {"2147483647.2147483648", {2147483647u, 7, 7, 7}},  // beyond a 32-bit integer
  };
  for (const auto& c : cases) {
    VersionNumber v{7, 7, 7, 7};
    ParseVersion(c.text, v);
    EXPECT_EQ(v.First, c.expected.First) << c.text;
    EXPECT_EQ(v.Second, c.expected.Second) << c.text;
    EXPECT_EQ(v.Third, c.expected.Third) << c.text;
    EXPECT_EQ(v.Fourth, c.expected.Fourth) << c.text;
  }
}

TEST(VersionNumbers, CompareVersionsOrdersPartByPartAsUnsigned) {
  const struct {
    VersionNumber a, b;
    int expected;
  } cases[] = {
      {{2, 10, 0, 0}, {2, 9, 0, 0}, 1},
      {{2, 9, 0, 0}, {2, 10, 0, 0}, -1},
      {{1, 2, 3, 4}, {1, 2, 3, 4}, 0},
      {{1, 2, 3, 5}, {1, 2, 3, 4}, 1},
      {{1, 0, 0, 0}, {0, 99, 99, 99}, 1},
      {{0xFFFFFFFFu, 0, 0, 0}, {1, 0, 0, 0}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareVersions(c.a, c.b), c.expected);
  }
  // The same order holds for parsed text, starting from zeroed numbers.
  VersionNumber parsedA{}, parsedB{};
  ParseVersion("2.10", parsedA);
  ParseVersion("2.9", parsedB);
  EXPECT_EQ(CompareVersions(parsedA, parsedB), 1);
}

}  // namespace
}  // namespace vellox
