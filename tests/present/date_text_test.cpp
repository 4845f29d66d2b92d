#include "present/date_text.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ScopedEnv;

struct DateCase {
  DateTime value;
  const char* text;
};

// The C locale and a locale that is not installed both give the
// application's own "dd/mm/yyyy hh:nn:ss".
TEST(DateTextTest, DefaultFormatWithoutAUserLocale) {
  const DateCase cases[] = {
      {0.0, "30/12/1899"},
      {44607.5, "15/02/2022 12:00:00"},
      {44607.0, "15/02/2022"},
      {44607.0 + 1.0 / 86400.0, "15/02/2022 00:00:01"},
      {-1.0e9, ""},
  };
  for (const char* locale : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
    ScopedEnv all("LC_ALL", locale);
    for (const DateCase& c : cases) EXPECT_EQ(DateText(c.value), c.text) << locale;
  }
  ScopedEnv all("LC_ALL", std::nullopt);
  ScopedEnv time("LC_TIME", std::nullopt);
  ScopedEnv lang("LANG", std::nullopt);
  EXPECT_EQ(DateText(44607.5), "15/02/2022 12:00:00");
}

}  // namespace
}  // namespace vellox
