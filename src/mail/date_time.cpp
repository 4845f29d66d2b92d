/*
 * Converts between calendar fields, Unix seconds and DateTime, which counts whole days from
 * 1899-12-30 and stores the time of day as the fraction. Dates pass through a day number relative
 * to 1970-01-01, and kUnixEpoch shifts it to the DateTime origin. Decoding and conversion to
 * seconds first reject values outside the years 1..9999.
 */
#include "mail/date_time.h"

#include <cmath>

namespace vellox {

namespace {

constexpr std::int64_t kMsPerDay = kSecondsPerDay * 1000;
// Day numbers of 0001-01-01 and 10000-01-01.
constexpr std::int64_t kFirstDay = -693593;
constexpr std::int64_t kEndDay = 2958466;

// Days from 1970-01-01 to a proleptic Gregorian date; the usual era-based
// computation (400-year cycles of 146097 days).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as the last months of the previous year, so a leap day falls at the
  // end of a counted year.
  y -= m <= 2;
  // Floors the division, so negative years still land in the right 400-year era.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01: y=1969, era=4, yoe=369, doy=306, doe=135080; 4*146097+135080-719468 gives 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

bool InRange(DateTime value) {
  return std::isfinite(value) && value >= double(kFirstDay) && value < double(kEndDay);
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, DateTime& value) {
  // DaysInMonth returns 0 for a month outside 1..12, so the day test also rejects a bad month.
  if (year < 1 || year > 9999 || day < 1 || day > DaysInMonth(year, month)) return false;
  value = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month),
                                            static_cast<unsigned>(day))) +
          kUnixEpoch;
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, DateTime& value) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999)
    return false;
  // At 12:00:00.000 this gives 43200000 ms, which divided by 86400000 yields 0.5.
  const std::int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
  value = static_cast<double>(ms) / static_cast<double>(kMsPerDay);
  return true;
}

bool DecodeDateTime(DateTime value, DateTimeParts& parts) {
  if (!InRange(value)) return false;
  // Rounding to whole milliseconds first keeps float error from turning 12:00 into 11:59:59.999.
  const auto total_ms = static_cast<std::int64_t>(std::llround(value * double(kMsPerDay)));
  std::int64_t days = total_ms / kMsPerDay;
  std::int64_t ms_of_day = total_ms % kMsPerDay;
  // C++ division truncates toward zero, so -0.25 first gives day 0 and -21600000 ms. This step
  // moves it to day -1 at 64800000 ms, which is 1899-12-29 18:00.
  if (ms_of_day < 0) {
    ms_of_day += kMsPerDay;
    --days;
  }
  // A value just below kEndDay can round up to it.
  if (days >= kEndDay) return false;  // rounded up past 9999-12-31 23:59:59.999
  DateTimeParts out;
  // days counts from 1899-12-30, while CivilFromDays expects days from 1970-01-01.
  CivilFromDays(days - static_cast<std::int64_t>(kUnixEpoch), out.Year, out.Month, out.Day);
  out.Millisecond = static_cast<int>(ms_of_day % 1000);
  const auto seconds = static_cast<int>(ms_of_day / 1000);
  out.Hour = seconds / 3600;
  out.Minute = seconds / 60 % 60;
  out.Second = seconds % 60;
  parts = out;
  return true;
}

DateTime UnixSecondsToDateTime(std::int64_t seconds) {
  return kUnixEpoch + static_cast<double>(seconds) / double(kSecondsPerDay);
}

bool DateTimeToUnixSeconds(DateTime value, std::int64_t& seconds) {
  if (!InRange(value)) return false;
  seconds = std::llround((value - kUnixEpoch) * double(kSecondsPerDay));
  return true;
}

}  // namespace vellox
