#include "present/date_text.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using testing::ScopedEnv;
using testing::ScopedTimeZone;

MailDate At(sys_days day, milliseconds time) { return MailDate{day + time, minutes{0}}; }

// The C locale and a locale that is not installed both give the
// application's own "dd/mm/yyyy hh:nn:ss".
TEST(DateTextTest, DefaultFormatWithoutAUserLocale) {
  const ScopedTimeZone zone("Europe/Paris");
  struct Case {
    std::optional<MailDate> date;
    const char* text;
  };
  const Case cases[] = {
      {std::nullopt, "30/12/1899"},
      {At(sys_days{2022y / 2 / 15}, 11h), "15/02/2022 12:00:00"},
      // Midnight in Paris, not in UTC, is the one shown without a time.
      {At(sys_days{2022y / 2 / 14}, 23h), "15/02/2022"},
      {At(sys_days{2022y / 2 / 15}, 0h), "15/02/2022 01:00:00"},
      {At(sys_days{2022y / 2 / 14}, 23h + 1s), "15/02/2022 00:00:01"},
      {At(sys_days{2022y / 2 / 14}, 23h + 500ms), "15/02/2022 00:00:00"},
      // The sender's offset changes nothing: only the instant counts.
      {MailDate{sys_days{2022y / 2 / 15} + 11h, minutes{-300}}, "15/02/2022 12:00:00"},
  };
  for (const char* locale : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
    ScopedEnv all("LC_ALL", locale);
    for (const Case& c : cases) EXPECT_EQ(DateText(c.date), c.text) << locale;
  }
  ScopedEnv all("LC_ALL", std::nullopt);
  ScopedEnv time("LC_TIME", std::nullopt);
  ScopedEnv lang("LANG", std::nullopt);
  EXPECT_EQ(DateText(At(sys_days{2022y / 2 / 15}, 11h)), "15/02/2022 12:00:00");
  EXPECT_EQ(DateText(std::nullopt), "30/12/1899");
}

// The local time is the one in force at the instant, not the one of today.
TEST(DateTextTest, UsesTheZoneRulesInForceAtTheDate) {
  const ScopedEnv locale("LC_ALL", "C");
  struct Case {
    const char* zone;
    MailInstant instant;
    const char* text;
  };
  const Case cases[] = {
      {"Europe/Paris", sys_days{2001y / 1 / 15} + 12h, "15/01/2001 13:00:00"},
      {"Europe/Paris", sys_days{2001y / 7 / 15} + 12h, "15/07/2001 14:00:00"},
      // Either side of the switch to summer time on 25 March 2001 at 01:00
      // UTC, and back on 28 October.
      {"Europe/Paris", sys_days{2001y / 3 / 25} + 59min + 59s, "25/03/2001 01:59:59"},
      {"Europe/Paris", sys_days{2001y / 3 / 25} + 1h, "25/03/2001 03:00:00"},
      // The rules of the instant itself, not of the nearest whole second.
      {"Europe/Paris", sys_days{2001y / 3 / 25} + 59min + 59s + 999ms, "25/03/2001 01:59:59"},
      {"Europe/Paris", sys_days{2001y / 10 / 28} + 59min + 59s, "28/10/2001 02:59:59"},
      {"Europe/Paris", sys_days{2001y / 10 / 28} + 1h, "28/10/2001 02:00:00"},
      // Paris mean time, 9 min 21 s ahead of Greenwich, until 1911.
      {"Europe/Paris", sys_days{1900y / 1 / 1} + 12h, "01/01/1900 12:09:21"},
      {"Asia/Kolkata", sys_days{2001y / 1 / 1} + 12h, "01/01/2001 17:30:00"},
      {"America/St_Johns", sys_days{2001y / 1 / 1} + 12h, "01/01/2001 08:30:00"},
      {"America/St_Johns", sys_days{2001y / 7 / 1} + 12h, "01/07/2001 09:30:00"},
      {"UTC", sys_days{9999y / 12 / 31} + 23h + 59min + 59s + 999ms, "31/12/9999 23:59:59"},
      {"UTC", sys_days{1y / 1 / 1}, "01/01/0001"},
      // A local time outside the years 1..9999 cannot be written: no date.
      {"Europe/Paris", sys_days{9999y / 12 / 31} + 23h + 30min, "30/12/1899"},
      {"America/New_York", sys_days{1y / 1 / 1}, "30/12/1899"},
  };
  for (const Case& c : cases) {
    const ScopedTimeZone zone(c.zone);
    EXPECT_EQ(DateText(MailDate{c.instant, minutes{0}}), c.text) << c.zone;
  }
}

}  // namespace
}  // namespace vellox
