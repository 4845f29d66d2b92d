#include "mail/date_header.h"

#include <cmath>
#include <ctime>

#include <gtest/gtest.h>

#include "date_test_support.h"
#include "mail/local_time_zone.h"

namespace vellox {
namespace {

using test::ShowDateTime;

struct ParseCase {
  const char* text;
  const char* value;  // as written, no zone applied
  const char* rest;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseDate : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDate, ReadsDateTimeAndLeavesTheZone) {
  std::string text = GetParam().text;
  DateTime value = 0;
  ASSERT_TRUE(ParseDateText(text, value));
  EXPECT_EQ(ShowDateTime(value), GetParam().value);
  EXPECT_EQ(text, GetParam().rest);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc, ParseDate,
    ::testing::Values(
        ParseCase{"Mon, 1 Jan 2001 10:20:30 +0100", "2001-01-01 10:20:30.000", "+0100"},
        ParseCase{"  1 Jan 2001 10:20:30 GMT  ", "2001-01-01 10:20:30.000", "GMT"},
        ParseCase{"1-Jan-2001 10:20:30 GMT", "2001-01-01 10:20:30.000", "GMT"},
        ParseCase{"Jan 1 2001 10:20:30 GMT", "2001-01-01 10:20:30.000", "GMT"},
        ParseCase{"Mon Jan 1 10:20:30 2001", "2001-01-01 10:20:30.000", ""},
        ParseCase{"Mon Jan  1 10:20:30 2001 EST", "2001-01-01 10:20:30.000", "EST"},
        ParseCase{"Mon,1 Jan 2001 10:20:30 GMT", "2001-01-01 10:20:30.000", "GMT"},
        ParseCase{"Monday, 1 Jan 2001 10:20:30 GMT", "2001-01-01 10:20:30.000", "GMT"},
        ParseCase{"Mon,\t1 Jan 2001\t10:20:30 GMT", "2001-01-01 10:20:30.000", "GMT"},
        ParseCase{"01 Jan 2001 10:20 GMT", "2001-01-01 10:20:00.000", "GMT"},
        ParseCase{"1 Jan 2001", "2001-01-01 00:00:00.000", ""},
        ParseCase{"1 Jan 2001 (no time)", "2001-01-01 00:00:00.000", "(no time)"},
        ParseCase{"29 Feb 2000 23:59:59 Z", "2000-02-29 23:59:59.000", "Z"},
        ParseCase{"1 févr 2001 10:20:30 +0100", "2001-02-01 10:20:30.000", "+0100"},
        ParseCase{"15 AOÛT 2001 08:00:00 CEST", "2001-08-15 08:00:00.000", "CEST"},
        // Numbers too large to read count as missing: the 1st, midnight.
        ParseCase{"99999999999999999999 Jan 2001 99999999999:00:00 GMT",
                  "2001-01-01 00:00:00.000", "GMT"}));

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

TEST(ParseDateText, FailuresGiveNoDateAndKeepTheText) {
  for (const char* bad :
       {"", "   ", "garbage", "Mon", "32 Jan 2001", "1 Foo 2001", "29 Feb 2001", "0 Jan 2001",
        "1 Jan 2001 24:00:00", "1 Jan 2001 10:60:00", "1 Jan 2001 10:20:60",
        "2001-01-01T10:20:30", "2001-13-01", "2001-01-01T25:00Z", "2001-01-01T10:20:30.Z",
        "2001-01-01T10:20:30.123", "1 Jan 99999 10:00:00", "1 Jan 65535 10:00:00",
        "1 Jan -5 10:00:00", "1 Jan 99999999999999999999",
        "1 Jan 10:20:30", "\x01\x02\xFF"}) {
    std::string text = bad;
    DateTime value = 42;
    EXPECT_FALSE(ParseDateText(text, value)) << '"' << bad << '"';
    EXPECT_EQ(value, 0.0) << '"' << bad << '"';
    EXPECT_EQ(text, bad);
  }
}

TEST(ZoneOffsetDays, ReadsNumericOffsetsAndNames) {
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
    EXPECT_EQ(std::lround(ZoneOffsetDays(c.zone) * 24 * 60), c.minutes) << c.zone;
}

class LocalDates : public ::testing::Test {
 protected:
  test::ScopedTimeZone zone_{"Europe/Paris"};
};

TEST_F(LocalDates, ApplyTheHeaderZoneThenTheLocalOne) {
  struct Case {
    const char* header;
    const char* local;
  };
  for (const Case c : {
           Case{"Mon, 1 Jan 2001 10:20:30 +0100", "2001-01-01 10:20:30.000"},
           Case{"1 Jan 2001 10:20:30 GMT", "2001-01-01 11:20:30.000"},
           Case{"Mon Jan 1 10:20:30 2001", "2001-01-01 11:20:30.000"},  // no zone: UTC
           Case{"1 Jan 2001 10:20:30 XYZ", "2001-01-01 11:20:30.000"},
           Case{"1 Jan 2001 10:20:30 (GMT)", "2001-01-01 11:20:30.000"},
           Case{"1 Jan 2001 05:20:30 EST", "2001-01-01 11:20:30.000"},
           Case{"1 Jan 2001 05:20:30 -0500", "2001-01-01 11:20:30.000"},
           Case{"2001-01-01T10:20:30.250+01:00", "2001-01-01 10:20:30.250"},
           Case{"31 Dec 2000 23:30:00 -0100", "2001-01-01 01:30:00.000"},
           // PM with its zone, across midnight.
           Case{"1 Jan 2001 10:20:30 PM -0500", "2001-01-02 04:20:30.000"},
           // A "." in a comment after the time changes nothing.
           Case{"Mon, 1 Jan 2001 10:20:30 +0000 (from relay.example.com)",
                "2001-01-01 11:20:30.000"},
       })
    EXPECT_EQ(ShowDateTime(DateHeaderToLocal(c.header)), c.local) << c.header;
}

TEST_F(LocalDates, UseTheZoneRulesInForceAtTheDate) {
  // Whenever the test runs, a winter date gets +1 and a summer date +2.
  EXPECT_EQ(ShowDateTime(DateHeaderToLocal("15 Jan 2001 12:00:00 GMT")),
            "2001-01-15 13:00:00.000");
  EXPECT_EQ(ShowDateTime(DateHeaderToLocal("15 Jul 2001 12:00:00 GMT")),
            "2001-07-15 14:00:00.000");
  // Either side of the switch to summer time on 25 March 2001 at 01:00 UTC.
  EXPECT_EQ(ShowDateTime(DateHeaderToLocal("25 Mar 2001 00:59:59 GMT")),
            "2001-03-25 01:59:59.000");
  EXPECT_EQ(ShowDateTime(DateHeaderToLocal("25 Mar 2001 01:00:00 GMT")),
            "2001-03-25 03:00:00.000");
  // And back on 28 October 2001 at 01:00 UTC.
  EXPECT_EQ(ShowDateTime(DateHeaderToLocal("28 Oct 2001 00:59:59 GMT")),
            "2001-10-28 02:59:59.000");
  EXPECT_EQ(ShowDateTime(DateHeaderToLocal("28 Oct 2001 01:00:00 GMT")),
            "2001-10-28 02:00:00.000");
}

TEST_F(LocalDates, UnreadableOrOutOfRangeDatesGiveNoDate) {
  for (const char* header :
       {"", "garbage", "32 Jan 2001", "1 Jan 99999 10:00:00 GMT", "9999-12-31T23:59:59-12:00",
        "1 Jan 0001 00:00:00 +1200", "2001-01-01T10:20:30"})
    EXPECT_EQ(DateHeaderToLocal(header), 0.0) << header;
  // The last moments the calendar holds still convert.
  EXPECT_EQ(ShowDateTime(DateHeaderToLocal("31 Dec 9999 20:00:00 GMT")),
            "9999-12-31 21:00:00.000");
}

TEST(LocalUtcOffset, FollowsTheZoneOfTheMachine) {
  const auto minutes = [](DateTime days) { return std::lround(days * 24 * 60); };
  {
    test::ScopedTimeZone zone("UTC");
    EXPECT_EQ(minutes(LocalUtcOffset()), 0);
  }
  {
    test::ScopedTimeZone zone("Asia/Kolkata");
    EXPECT_EQ(minutes(LocalUtcOffset()), 330);
    EXPECT_EQ(minutes(*LocalUtcOffsetAt(36892.5)), 330);
  }
  {
    test::ScopedTimeZone zone("America/St_Johns");
    EXPECT_EQ(minutes(*LocalUtcOffsetAt(36892.5)), -210);  // January: NST
    EXPECT_EQ(minutes(*LocalUtcOffsetAt(37087.5)), -150);  // July 2001: NDT
  }
  {
    test::ScopedTimeZone zone("Europe/Paris");
    const long now = minutes(LocalUtcOffset());
    EXPECT_TRUE(now == 60 || now == 120) << now;
    EXPECT_EQ(now, minutes(*LocalUtcOffsetAt(UnixSecondsToDateTime(std::time(nullptr)))));
    EXPECT_FALSE(LocalUtcOffsetAt(1e300).has_value());
  }
}

}  // namespace
}  // namespace vellox
