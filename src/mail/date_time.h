#pragma once
// Date-time values of the reader: days since 1899-12-30 00:00, the fraction
// being the time of day (0.5 is noon); 0 stands for "no date". Values
// before 1899-12-30 are read on the number line like any other (the day is
// the floor, the time what lies above it), so adding or subtracting an
// offset always moves by that much time.

#include <cstdint>

namespace vellox {

using DateTime = double;

inline constexpr DateTime kNoDate = 0.0;
inline constexpr double kMinutesPerDay = 24.0 * 60.0;
inline constexpr std::int64_t kSecondsPerDay = 24 * 60 * 60;
// 1970-01-01 00:00 UTC, the origin of time_t.
inline constexpr DateTime kUnixEpoch = 25569.0;

struct DateTimeParts {
  int Year = 0;
  int Month = 0;  // 1..12
  int Day = 0;    // 1..31
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
};

bool IsLeapYear(int year);
// 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

// False, with value untouched, for a date that does not exist or a year
// outside 1..9999.
bool TryEncodeDate(int year, int month, int day, DateTime& value);
// False for hour > 23, minute or second > 59, millisecond > 999 or a
// negative field.
bool TryEncodeTime(int hour, int minute, int second, int millisecond, DateTime& value);

// The calendar fields of value, rounded to the millisecond. False for NaN,
// infinities and values outside the years 1..9999.
bool DecodeDateTime(DateTime value, DateTimeParts& parts);

DateTime UnixSecondsToDateTime(std::int64_t seconds);
// Rounded to the nearest second; false when value is outside the years
// 1..9999.
bool DateTimeToUnixSeconds(DateTime value, std::int64_t& seconds);

}  // namespace vellox
