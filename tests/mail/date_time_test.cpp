/*
 * Tests DateTime as a double that counts days from 1899-12-30, with the fraction holding the time
 * of day. Dates are built with TryEncodeDate and times with TryEncodeTime, and ShowDateTime checks
 * them back through DecodeDateTime. Valid years run from 1 to 9999. Conversion to and from Unix
 * seconds is checked as well.
 */
#include "mail/date_time.h"

#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "date_test_support.h"

namespace vellox {
namespace {

using test::ShowDateTime;

TEST(DateTime, EncodesDaysSinceTheEndOf1899) {
  struct Case {
    int y, m, d;
    double days;
  };
  // With 1899-12-30 as 0 and 12-31 as 1, 1900-01-01 is 2. Unix day zero, 1970-01-01, is 25569.
  for (const Case c : {Case{1899, 12, 30, 0}, Case{1900, 1, 1, 2}, Case{1970, 1, 1, 25569},
                       Case{2000, 2, 29, 36585}, Case{2001, 1, 1, 36892},
                       Case{1, 1, 1, -693593}, Case{9999, 12, 31, 2958465}}) {
    DateTime value = -1;
    ASSERT_TRUE(TryEncodeDate(c.y, c.m, c.d, value)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(value, c.days) << c.y << "-" << c.m << "-" << c.d;
    DateTimeParts parts;
    ASSERT_TRUE(DecodeDateTime(value, parts));
    EXPECT_EQ(parts.Year, c.y);
    EXPECT_EQ(parts.Month, c.m);
    EXPECT_EQ(parts.Day, c.d);
  }
}

TEST(DateTime, RejectsDatesThatDoNotExist) {
  struct Case {
    int y, m, d;
  };
  for (const Case c : {Case{2001, 2, 29}, Case{1900, 2, 29}, Case{2001, 4, 31}, Case{2001, 0, 1},
                       Case{2001, 13, 1}, Case{2001, 1, 0}, Case{0, 1, 1}, Case{10000, 1, 1},
                       Case{99999, 1, 1}, Case{INT_MIN, INT_MIN, INT_MIN},
                       Case{INT_MAX, 12, INT_MAX}}) {
    // The preset 42 shows that a refused date leaves the output untouched.
    DateTime value = 42;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, value)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(value, 42);
  }
}

TEST(DateTime, EncodesTimesAsFractionsOfADay) {
  DateTime value = 0;
  ASSERT_TRUE(TryEncodeTime(12, 0, 0, 0, value));
  // Noon is half a day. A time alone has date part 0, so 23:59:59.999 shows as 1899-12-30.
  EXPECT_EQ(value, 0.5);
  ASSERT_TRUE(TryEncodeTime(23, 59, 59, 999, value));
  EXPECT_EQ(ShowDateTime(value), "1899-12-30 23:59:59.999");
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, value));
  EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, value));
  EXPECT_FALSE(TryEncodeTime(0, 0, 60, 0, value));
  EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, value));
  EXPECT_FALSE(TryEncodeTime(-1, 0, 0, 0, value));
}

TEST(DateTime, DecodesOnTheNumberLineAndRoundsToTheMillisecond) {
  EXPECT_EQ(ShowDateTime(36892.75), "2001-01-01 18:00:00.000");
  // Before 1899-12-30 the day is the floor: -1.25 is 6 hours before -1.
  EXPECT_EQ(ShowDateTime(-1.25), "1899-12-28 18:00:00.000");
  // A value 0.4 ms before midnight rounds up to the next millisecond, and the carry moves the date
  // to the next day.
  EXPECT_EQ(ShowDateTime(36892.0 - 0.0004 / 86400), "2001-01-01 00:00:00.000");
  // 0.9999 day is 86391.36 seconds, which is 23:59:51 and 360 ms.
  EXPECT_EQ(ShowDateTime(2958465.9999), "9999-12-31 23:59:51.360");
}

TEST(DateTime, DecodeRefusesValuesOutsideTheCalendar) {
  // 2958466.0 is the day after 9999-12-31, and -693594.0 is the day before 0001-01-01. The last
  // value lies within a millisecond of 2958466.
  for (const double value : {std::nan(""), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e300, -1e300,
                             2958466.0, -693594.0, 2958465.9999999999})
    EXPECT_EQ(ShowDateTime(value), "invalid") << value;
}

TEST(DateTime, ConvertsUnixSeconds) {
  EXPECT_EQ(ShowDateTime(UnixSecondsToDateTime(0)), "1970-01-01 00:00:00.000");
  // 2001-01-01 is day 36892, which is 11323 days after 1970, or 978307200 seconds. The extra 37230
  // seconds give 10:20:30.
  EXPECT_EQ(ShowDateTime(UnixSecondsToDateTime(978344430)), "2001-01-01 10:20:30.000");
  std::int64_t seconds = 0;
  // A count of seconds long before 1970 survives the round trip exactly.
  ASSERT_TRUE(DateTimeToUnixSeconds(UnixSecondsToDateTime(-12345678901), seconds));
  EXPECT_EQ(seconds, -12345678901);
  EXPECT_FALSE(DateTimeToUnixSeconds(1e300, seconds));
  EXPECT_FALSE(DateTimeToUnixSeconds(std::nan(""), seconds));
}

}  // namespace
}  // namespace vellox
