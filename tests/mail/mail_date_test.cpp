/*
 * Checks that IsoDateText writes a MailDate in the sender's own clock time with its offset,
 * whatever the process time zone.
 */
#include "mail/mail_date.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

TEST(IsoDateText, WritesTheSendersTimeAndOffset) {
  // The instant is UTC and the offset is minutes east of UTC, so 04:56 UTC with 60 becomes
  // 05:56+01:00; milliseconds appear as three digits only when nonzero.
  struct Case {
    MailInstant instant;
    minutes offset;
    const char* text;
  };
  const Case cases[] = {
      {sys_days{2002y / 3 / 4} + 4h + 56min, 60min, "2002-03-04T05:56:00+01:00"},
      {sys_days{2001y / 1 / 1} + 10h + 20min + 30s, 0min, "2001-01-01T10:20:30+00:00"},
      // The sender's day is not the UTC day.
      {sys_days{2001y / 1 / 1} + 2h, -300min, "2000-12-31T21:00:00-05:00"},
      {sys_days{2000y / 12 / 31} + 23h + 30min, 90min, "2001-01-01T01:00:00+01:30"},
      // A negative offset with minutes.
      {sys_days{2001y / 7 / 1} + 15h, -210min, "2001-07-01T11:30:00-03:30"},
      {sys_days{2001y / 7 / 1} + 15h, -30min, "2001-07-01T14:30:00-00:30"},
      {sys_days{2001y / 1 / 1} + 10h + 20min + 30s + 250ms, 60min, "2001-01-01T11:20:30.250+01:00"},
      {sys_days{2001y / 1 / 1} + 5ms, 0min, "2001-01-01T00:00:00.005+00:00"},
      {sys_days{1899y / 12 / 30}, 0min, "1899-12-30T00:00:00+00:00"},
      {sys_days{1y / 1 / 1} + 12h, 720min, "0001-01-02T00:00:00+12:00"},
      {sys_days{9999y / 12 / 31} + 23h + 59min + 59s + 999ms, -1439min,
       "9999-12-31T00:00:59.999-23:59"},
  };
  // Each zone is set for this loop body only; identical text under all three shows the output does
  // not follow the local zone.
  for (const char* zone : {"UTC", "Asia/Kolkata", "America/St_Johns"}) {
    testing::ScopedTimeZone scoped(zone);
    for (const Case& c : cases)
      EXPECT_EQ(IsoDateText(MailDate{c.instant, c.offset}), c.text) << zone;
  }
}

}  // namespace
}  // namespace vellox
