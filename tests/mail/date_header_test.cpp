/*
 * Tests reading a mail date in three layers. ParseDateText reads the date and time as written,
 * without applying any zone, and trims its argument to whatever follows them. ZoneOffset turns
 * that leftover zone text into minutes east of UTC. ParseDateHeader joins the two into a MailDate
 * that keeps the sender's offset and the UTC instant. Each layer's cases check valid and rejected
 * input, and both edges of the calendar.
 */
#include "mail/date_header.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// "yyyy-mm-dd hh:nn:ss.zzz"
std::string ShowWritten(WrittenTime value) {
  // floor<days> splits the written time into its calendar day and the time since midnight. For
  // example, 2001-01-01 22:20:30.5 gives the date 2001-01-01 and 22:20:30.500, and
  // hh_mm_ss<milliseconds> shows the fraction as 500.
  const local_days date = floor<days>(value);
  const year_month_day ymd{date};
  const hh_mm_ss<milliseconds> time{value - date};
  // Forty characters hold the 23-character "yyyy-mm-dd hh:nn:ss.zzz" form; %04d pads year 1 to
  // "0001", so the calendar-edge cases compare as text.
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ld.%03ld",
                static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<long>(time.hours().count()),
                static_cast<long>(time.minutes().count()),
                static_cast<long>(time.seconds().count()),
                static_cast<long>(time.subseconds().count()));
  return text;
}

// value is compared with ShowWritten's output; rest is what ParseDateText must leave in its
// argument: the zone and anything after it, leading and trailing blanks dropped.
struct ParseCase {
  const char* text;
  const char* value;  // as written, no zone applied
  const char* rest;
};

// Names each case in gtest output by its input text, quoted so leading and trailing spaces stay
// visible.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseDate : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDate, ReadsDateTimeAndLeavesTheZone) {
  // ParseDateText works on a mutable string, so the case text is copied and the copy's remainder
  // is checked after the call.
  std::string text = GetParam().text;
  const std::optional<WrittenTime> value = ParseDateText(text);
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(ShowWritten(*value), GetParam().value);
  EXPECT_EQ(text, GetParam().rest);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc, ParseDate,
    ::testing::Values(
        ParseCase{"Mon, 1 Jan 2001 10:20:30 +0100", "2001-01-01 10:20:30.000", "+0100"},
        ParseCase{"  1 Jan 2001 10:20:30 GMT  ", "2001-01-01 10:20:30.000", "GMT"},
        ParseCase{"1-Jan-2001 10:20:30 GMT", "2001-01-01 10:20:30.000", "GMT"},
        ParseCase{"Jan 1 2001 10:20:30 GMT", "2001-01-01 10:20:30.000", "GMT"},
        // The US form: month first, a comma after the day, the month short or
        // in full; a full month name also day first.
        ParseCase{"Jan 15, 2001 10:20:30 GMT", "2001-01-15 10:20:30.000", "GMT"},
        ParseCase{"September 30, 2002", "2002-09-30 00:00:00.000", ""},
        ParseCase{"3 april 2002 05:56:00 +0000", "2002-04-03 05:56:00.000", "+0000"},
        ParseCase{"Mon Jan 1 10:20:30 2001", "2001-01-01 10:20:30.000", ""},
        ParseCase{"Mon Jan  1 10:20:30 2001 EST", "2001-01-01 10:20:30.000", "EST"},
        ParseCase{"Mon,1 Jan 2001 10:20:30 GMT", "2001-01-01 10:20:30.000", "GMT"},
        ParseCase{"Monday, 1 Jan 2001 10:20:30 GMT", "2001-01-01 10:20:30.000", "GMT"},
        ParseCase{"Mon,\t1 Jan 2001\t10:20:30 GMT", "2001-01-01 10:20:30.000", "GMT"},
        ParseCase{"Monday,1 Jan 2001 10:20:30 GMT", "2001-01-01 10:20:30.000", "GMT"},
        // A word with a comma before the date is a day name, known or not.
        ParseCase{"Wen, 31 May 2006 09:10:36 -0700", "2006-05-31 09:10:36.000", "-0700"},
        ParseCase{"qui, 14 Nov 2002 11:36:12+0000", "2002-11-14 11:36:12.000", "+0000"},
        ParseCase{"Mié,3 Jan 2001 10:20:30 GMT", "2001-01-03 10:20:30.000", "GMT"},
        ParseCase{"Xyz, Jan 1 2001 10:20:30 GMT", "2001-01-01 10:20:30.000", "GMT"},
        ParseCase{"01 Jan 2001 10:20 GMT", "2001-01-01 10:20:00.000", "GMT"},
        ParseCase{"1 Jan 2001", "2001-01-01 00:00:00.000", ""},
        ParseCase{"1 Jan 2001 (no time)", "2001-01-01 00:00:00.000", "(no time)"},
        ParseCase{"29 Feb 2000 23:59:59 Z", "2000-02-29 23:59:59.000", "Z"},
        ParseCase{"1 févr 2001 10:20:30 +0100", "2001-02-01 10:20:30.000", "+0100"},
        ParseCase{"15 AOÛT 2001 08:00:00 CEST", "2001-08-15 08:00:00.000", "CEST"},
        // Numbers too large to read count as missing: the 1st, midnight.
        ParseCase{"99999999999999999999 Jan 2001 99999999999:00:00 GMT",
                  "2001-01-01 00:00:00.000", "GMT"}));

// A two-digit year below 50 lands in the 2000s and from 50 up in the 1900s; a three-digit year
// gains 1900, so 101 gives 2001.
INSTANTIATE_TEST_SUITE_P(
    ShortYears, ParseDate,
    ::testing::Values(ParseCase{"1 Jan 01 10:20:30 GMT", "2001-01-01 10:20:30.000", "GMT"},
                      ParseCase{"1 Jan 49 10:20:30 GMT", "2049-01-01 10:20:30.000", "GMT"},
                      ParseCase{"1 Jan 50 10:20:30 GMT", "1950-01-01 10:20:30.000", "GMT"},
                      ParseCase{"1 Jan 99 10:20:30 GMT", "1999-01-01 10:20:30.000", "GMT"},
                      ParseCase{"1 Jan 101 10:20:30 GMT", "2001-01-01 10:20:30.000", "GMT"}));

// The time separator comes from the time itself, and the zone after AM or
// PM is kept.
INSTANTIATE_TEST_SUITE_P(
    Times, ParseDate,
    ::testing::Values(
        ParseCase{"1 Jan 2001 10:20:30 PM", "2001-01-01 22:20:30.000", ""},
        ParseCase{"1 Jan 2001 12:05:00 AM", "2001-01-01 00:05:00.000", ""},
        ParseCase{"1 Jan 2001 12:05:00 PM", "2001-01-01 12:05:00.000", ""},
        ParseCase{"1 Jan 2001 10:20:30 PM -0500", "2001-01-01 22:20:30.000", "-0500"},
        ParseCase{"1 Jan 2001 10:20:30pm EST", "2001-01-01 22:20:30.000", "EST"},
        ParseCase{"Wednesday, April 03, 2002 5:56 AM", "2002-04-03 05:56:00.000", ""},
        ParseCase{"1 Jan 2001 10.20.30 GMT", "2001-01-01 10:20:30.000", "GMT"},
        ParseCase{"Mon, 1 Jan 2001 10:20:30 +0000 (via mx.example.com)",
                  "2001-01-01 10:20:30.000", "+0000 (via mx.example.com)"},
        ParseCase{"1 Jan 2001 +01:00", "2001-01-01 00:00:00.000", "+01:00"},
        // Seconds with a fraction, and a zone written against the time.
        ParseCase{"Tue, 17 Jul 2012 22:23:35.882 0000", "2012-07-17 22:23:35.882", "0000"},
        ParseCase{"01 Jan 2001 00:01+0000", "2001-01-01 00:01:00.000", "+0000"},
        ParseCase{"1 Jan 2001 10:20:30.5-0130 (x)", "2001-01-01 10:20:30.500", "-0130 (x)"},
        ParseCase{"1 Jan 2001 10:20:30Z", "2001-01-01 10:20:30.000", "Z"},
        ParseCase{"1 Jan 2001 10:20:30GMT", "2001-01-01 10:20:30.000", "GMT"},
        // "AM" inside a comment is not a marker.
        ParseCase{"1 Jan 2001 10:20:30 +0700 (CAMBODIA)", "2001-01-01 10:20:30.000",
                  "+0700 (CAMBODIA)"}));

// Missing month and day default to the 1st and a missing time to midnight. A fraction is cut to
// milliseconds, so .123456 reads as .123. A T time needs a zone: without one the failure test
// rejects it.
INSTANTIATE_TEST_SUITE_P(
    Iso, ParseDate,
    ::testing::Values(
        ParseCase{"2001-01-01T10:20:30Z", "2001-01-01 10:20:30.000", "Z"},
        ParseCase{"2001-01-01T10:20Z", "2001-01-01 10:20:00.000", "Z"},
        ParseCase{"2001-01-01T10:20:30.250+01:00", "2001-01-01 10:20:30.250", "+01:00"},
        // Fractions of a second, not a count of milliseconds.
        ParseCase{"2001-01-01T10:20:30.5Z", "2001-01-01 10:20:30.500", "Z"},
        ParseCase{"2001-01-01T10:20:30.123456Z", "2001-01-01 10:20:30.123", "Z"},
        ParseCase{"2001-01-01T10:20:30 +0100", "2001-01-01 10:20:30.000", "+0100"},
        ParseCase{"2001-01-01", "2001-01-01 00:00:00.000", ""},
        ParseCase{"2001-03", "2001-03-01 00:00:00.000", ""},
        ParseCase{"2001", "2001-01-01 00:00:00.000", ""}));

// Each rejected text must come back unchanged. The list covers impossible days (29 Feb 1900 is not
// a leap day, while 2000 in the short-year cases is), hour 24, minute or second 60, day or year 0,
// years too large, and an ISO time without zone or with a bare dot.
TEST(ParseDateText, FailuresGiveNoDateAndKeepTheText) {
  for (const char* bad :
       {"", "   ", "garbage", "Mon", "32 Jan 2001", "1 Foo 2001", "29 Feb 2001", "29 Feb 1900",
        "31 Apr 2001", "0 Jan 2001", "1 Jan 0", "-1 Jan 2001", "2001-02-29", "0000-01-01",
        "1 Jan 2001 24:00:00", "1 Jan 2001 10:60:00", "1 Jan 2001 10:20:60",
        "2001-01-01T10:20:30", "2001-13-01", "2001-01-01T25:00Z", "2001-01-01T10:20:30.Z",
        "2001-01-01T10:20:30.123", "1 Jan 99999 10:00:00", "1 Jan 65535 10:00:00",
        "1 Jan -5 10:00:00", "1 Jan 99999999999999999999",
        "1 Jan 10:20:30", "\x01\x02\xFF", "Wen, 31 Foo 2006", "April 31, 2002"}) {
    // Copied so the check after the call can prove that a failed parse leaves the caller's text
    // untouched.
    std::string text = bad;
    EXPECT_FALSE(ParseDateText(text).has_value()) << '"' << bad << '"';
    EXPECT_EQ(text, bad);
  }
}

// Offsets may be written +hhmm, +hh:mm or +hh, after blanks and before a comment, or as a zone
// name; NST is -210, i.e. minus three and a half hours. Anything unreadable or out of range, such
// as +2500, +0160, +1 or a single sign, reads as zero, as does an unknown name.
TEST(ZoneOffset, ReadsNumericOffsetsAndNames) {
  struct Case {
    const char* zone;
    long minutes;
  };
  for (const Case c : {Case{"+0100", 60}, Case{"-0500", -300}, Case{"+01:00", 60},
                       Case{"-03:30", -210}, Case{"+01", 60}, Case{"-05", -300},
                       Case{"  +0130 (comment)", 90}, Case{"EST", -300}, Case{"cest", 120},
                       Case{"NST", -210}, Case{"Z", 0}, Case{"XYZ", 0}, Case{"(GMT)", 0},
                       Case{"", 0}, Case{"+2500", 0}, Case{"+0160", 0}, Case{"+01:0", 0},
                       Case{"+1", 0}, Case{"+01x00", 0}, Case{"-", 0}})
    EXPECT_EQ(ZoneOffset(c.zone), minutes{c.minutes}) << c.zone;
}

// The sender's time and offset, as written for the structure dump; the
// instant is the one that text names.
std::string Show(const std::optional<MailDate>& date) {
  // Writes the sender's local time followed by its offset, so a wrong offset and a wrong time both
  // show up in the compared text.
  return date ? IsoDateText(*date) : "no date";
}

// The offset shown is the one the zone text gave; when ZoneOffset gives zero, as for XYZ, (GMT) or
// +2500, the date reads as UTC, +00:00.
TEST(ParseDateHeader, KeepsTheSendersOffset) {
  struct Case {
    const char* header;
    const char* date;
  };
  for (const Case c : {
           Case{"Mon, 1 Jan 2001 10:20:30 +0100", "2001-01-01T10:20:30+01:00"},
           Case{"1 Jan 2001 10:20:30 GMT", "2001-01-01T10:20:30+00:00"},
           Case{"1 Jan 2001 05:20:30 EST", "2001-01-01T05:20:30-05:00"},
           Case{"1 Jan 2001 05:20:30 NST", "2001-01-01T05:20:30-03:30"},
           Case{"2001-01-01T10:20:30.250+01:00", "2001-01-01T10:20:30.250+01:00"},
           Case{"Tue, 17 Jul 2012 22:23:35.882 0000", "2012-07-17T22:23:35.882+00:00"},
           Case{"Wen, 31 May 2006 09:10:36 -0700", "2006-05-31T09:10:36-07:00"},
           // PM with its zone.
           Case{"1 Jan 2001 10:20:30 PM -0500", "2001-01-01T22:20:30-05:00"},
           // No zone, or one that cannot be read: UTC.
           Case{"Mon Jan 1 10:20:30 2001", "2001-01-01T10:20:30+00:00"},
           Case{"Wednesday, April 03, 2002 5:56 AM", "2002-04-03T05:56:00+00:00"},
           Case{"1 Jan 2001 10:20:30 XYZ", "2001-01-01T10:20:30+00:00"},
           Case{"1 Jan 2001 10:20:30 (GMT)", "2001-01-01T10:20:30+00:00"},
           Case{"1 Jan 2001 10:20:30 +2500", "2001-01-01T10:20:30+00:00"},
           // A "." in a comment after the time changes nothing.
           Case{"Mon, 1 Jan 2001 10:20:30 +0000 (from relay.example.com)",
                "2001-01-01T10:20:30+00:00"},
       })
    EXPECT_EQ(Show(ParseDateHeader(c.header)), c.date) << c.header;
}

TEST(ParseDateHeader, OneInstantWhateverTheZoneItIsWrittenIn) {
  // Every header below names this one UTC moment. 05:20:30 -0500 adds five hours; 06:50:30 NST
  // adds three and a half. 23:20:30 -1100 on 31 Dec adds eleven hours and crosses into the new
  // year. 00:20:30 +14 on 2 Jan takes fourteen hours away, back to 1 Jan.
  const MailInstant instant = sys_days{2001y / 1 / 1} + 10h + 20min + 30s;
  for (const char* header :
       {"1 Jan 2001 10:20:30 GMT", "Mon Jan 1 10:20:30 2001", "1 Jan 2001 05:20:30 EST",
        "1 Jan 2001 05:20:30 -0500", "2001-01-01T11:20:30+01:00", "1 Jan 2001 06:50:30 NST",
        "31 Dec 2000 23:20:30 -1100", "2 Jan 2001 00:20:30 +14"}) {
    const std::optional<MailDate> date = ParseDateHeader(header);
    // ASSERT ends the test on a missing date, so Instant is never read from an empty optional.
    ASSERT_TRUE(date.has_value()) << header;
    EXPECT_EQ(date->Instant, instant) << header;
  }
}

// The instant does not depend on the zone of the machine that reads it.
TEST(ParseDateHeader, IgnoresTheLocalTimeZone) {
  // The expected instant is 00:30 UTC, 01:30 less the +0100 offset, and the offset itself is kept
  // as 60 minutes whatever zone each pass runs under.
  const char* header = "Sun, 25 Mar 2001 01:30:00 +0100";
  const std::optional<MailDate> expected =
      MailDate{sys_days{2001y / 3 / 25} + 30min, minutes{60}};
  for (const char* zone : {"UTC", "Europe/Paris", "America/St_Johns", "Asia/Kolkata"}) {
    testing::ScopedTimeZone scoped(zone);
    EXPECT_EQ(ParseDateHeader(header), expected) << zone;
  }
}

// Out of range means after conversion to UTC. 9999-12-31T23:59:59-12:00 would be noon on 1 Jan
// 10000, and 1 Jan 0001 00:00 +1200 would be noon on 31 Dec of year 0, so both give no date.
TEST(ParseDateHeader, UnreadableOrOutOfRangeDatesGiveNoDate) {
  for (const char* header :
       {"", "garbage", "32 Jan 2001", "1 Jan 99999 10:00:00 GMT", "9999-12-31T23:59:59-12:00",
        "1 Jan 0001 00:00:00 +1200", "2001-01-01T10:20:30"})
    EXPECT_EQ(Show(ParseDateHeader(header)), "no date") << header;
  // The first and last moments of the calendar, in UTC, are dates.
  EXPECT_EQ(Show(ParseDateHeader("1 Jan 0001 00:00:00 GMT")), "0001-01-01T00:00:00+00:00");
  // Here the -1200 offset moves the instant later, to 12:00 UTC on 1 Jan 0001, so it stays inside
  // the calendar.
  EXPECT_EQ(Show(ParseDateHeader("1 Jan 0001 00:00:00 -1200")), "0001-01-01T00:00:00-12:00");
  // The last representable millisecond, written in UTC, is still accepted.
  EXPECT_EQ(Show(ParseDateHeader("9999-12-31T23:59:59.999Z")), "9999-12-31T23:59:59.999+00:00");
}

}  // namespace
}  // namespace vellox
