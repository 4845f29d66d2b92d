#include "shared/file_size_text.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace vellox {
namespace {

using testing::ScopedNumericLocale;

TEST(FileSizeText, KibibytesUpTo1024ThenMebibytesWithADecimalComma) {
  ScopedNumericLocale c("C");
  ASSERT_TRUE(c.Ok());
  const struct {
    std::uint64_t size;
    const char* expected;
  } cases[] = {
      {0, "0 ko"},
      {511, "0 ko"},
      {512, "1 ko"},  // half a kibibyte rounds away from zero
      {1023, "1 ko"},
      {1048576, "1024 ko"},
      {1048577, "1,0 mo"},
      {5242880, "5,0 mo"},
      {1572864, "1,5 mo"},
      {1048576 + 52428, "1,0 mo"},  // 1.04999 mo
      {1048576 + 52429, "1,1 mo"},  // 1.050001 mo: the rounding is exact, not in floating point
      {1048576ull * 999999 + 1048576 * 99 / 100, "1000000 mo"},  // no room left for a decimal
      {1048576ull * 123456789, "123456800 mo"},                  // seven significant digits
  };
  for (const auto& c2 : cases) EXPECT_EQ(FormatFileSize(c2.size), c2.expected) << c2.size;
}

TEST(FileSizeText, CUtf8LocaleAlsoGivesTheComma) {
  ScopedNumericLocale cUtf8("C.UTF-8");
  if (!cUtf8.Ok()) GTEST_SKIP() << "C.UTF-8 locale not available";
  EXPECT_EQ(FormatFileSize(1572864), "1,5 mo");
}

TEST(FileSizeText, UsesTheDecimalSeparatorOfAUserLocale) {
  ScopedNumericLocale english("en_US.UTF-8");
  if (!english.Ok()) GTEST_SKIP() << "en_US.UTF-8 locale not installed";
  EXPECT_EQ(FormatFileSize(1572864), "1.5 mo");
}

TEST(FileSizeText, MeasuresTheFileAtThePath) {
  ScopedNumericLocale c("C");
  testing::TempFolder folder;
  testing::WriteFile(folder / "a.bin", std::string(3000, 'x'));
  EXPECT_EQ(FileSizeText(folder / "a.bin"), "3 ko");
  EXPECT_EQ(FileSizeText(folder / "missing.bin"), "");
  EXPECT_EQ(FileSizeText(""), "");
}

}  // namespace
}  // namespace vellox
