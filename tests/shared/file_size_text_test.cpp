/*
 * Checks FormatFileSize: byte counts up to 1023 with a singular for one, then whole kibibytes up
 * to 1024, then mebibytes with one decimal, in French words unless other SizeUnits are given. The
 * decimal separator comes from LC_ALL or LC_NUMERIC and falls back to a comma for neutral or
 * unknown locales, and reading it leaves the process's own locale unchanged.
 */
#include "shared/file_size_text.h"

#include <locale.h>

#include <clocale>
#include <optional>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ScopedEnv;

TEST(FileSizeText, BytesThenKibibytesUpTo1024ThenMebibytesWithADecimalComma) {
  ScopedEnv all("LC_ALL", "C");
  // One byte above 1024 ko already switches to mo, shown as 1,0.
  const struct {
    std::uint64_t size;
    const char* expected;
  } cases[] = {
      {0, "0 octets"},
      {1, "1 octet"},
      {1023, "1023 octets"},
      {1024, "1 ko"},
      {1536, "2 ko"},  // half a kibibyte rounds away from zero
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

TEST(FileSizeText, NeutralOrMissingLocalesGiveTheComma) {
  ScopedEnv numeric("LC_NUMERIC", std::nullopt);
  // Each of these, with LANG and LC_NUMERIC unset, gives the comma; 1572864 bytes is exactly 1.5
  // mo.
  for (std::optional<std::string> name : {std::optional<std::string>("C.UTF-8"),
                                          std::optional<std::string>("POSIX"),
                                          std::optional<std::string>("xx_NOWHERE.UTF-8"),
                                          std::optional<std::string>()}) {
    ScopedEnv all("LC_ALL", name);
    ScopedEnv lang("LANG", std::nullopt);
    EXPECT_EQ(FormatFileSize(1572864), "1,5 mo") << name.value_or("(unset)");
  }
}

TEST(FileSizeText, UsesTheDecimalSeparatorOfTheUsersLocale) {
  ScopedEnv all("LC_ALL", std::nullopt);
  ScopedEnv numeric("LC_NUMERIC", "en_US.UTF-8");
  const locale_t english = newlocale(LC_NUMERIC_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
  // The locale is only probed here and freed at once; the test is skipped where it is missing.
  if (english == static_cast<locale_t>(nullptr)) GTEST_SKIP() << "en_US.UTF-8 locale not installed";
  freelocale(english);
  EXPECT_EQ(FormatFileSize(1572864), "1.5 mo");
  const char* before = std::setlocale(LC_NUMERIC, nullptr);
  EXPECT_STREQ(before, "C");  // the process's own locale is left alone
}

TEST(FileSizeText, InTheWordsOfTheInterfaceSmallFilesInBytes) {
  ScopedEnv all("LC_ALL", "C");
  // The words come as singular byte, plural byte pattern, the two larger unit patterns and the
  // separator; under the C locale this set shows its own point while the default set shows a
  // comma.
  const SizeUnits english{"1 byte", "%d bytes", "%s KB", "%s MB", "."};
  const SizeUnits french;  // the built-in words
  const struct {
    std::uint64_t size;
    const char* english;
    const char* french;
  } cases[] = {
      {0, "0 bytes", "0 octets"},
      {1, "1 byte", "1 octet"},
      {1023, "1023 bytes", "1023 octets"},
      {1024, "1 KB", "1 ko"},
      {1048576, "1024 KB", "1024 ko"},
      {1677722, "1.6 MB", "1,6 mo"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFileSize(c.size, english), c.english) << c.size;
    EXPECT_EQ(FormatFileSize(c.size, french), c.french) << c.size;
  }
}

}  // namespace
}  // namespace vellox
