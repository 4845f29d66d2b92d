/*
 * Works out the local-time stamps that decide when the about window's reminder is due, and
 * compares the stored stamp against them. ToLocal splits a clock time into calendar fields with
 * milliseconds, MonthsEarlier and NextDay move those fields by calendar rules, and Stamp prints
 * them zero-padded, so text order matches time order.
 */
#include "viewer/donation_reminder.h"

#include <time.h>

#include <cstdio>

namespace vellox {
namespace {

struct LocalTime {
  int year, month, day, hour, minute, second, millisecond;
};

LocalTime ToLocal(std::chrono::system_clock::time_point when) {
  const auto ms = std::chrono::time_point_cast<std::chrono::milliseconds>(when);
  const time_t seconds = std::chrono::system_clock::to_time_t(when);
  tm local{};
  localtime_r(&seconds, &local);
  // A time before the epoch gives a negative remainder: -1 ms gives -1, which becomes 999.
  int millisecond = static_cast<int>(ms.time_since_epoch().count() % 1000);
  if (millisecond < 0) millisecond += 1000;
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     millisecond};
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

std::string Stamp(const LocalTime& t) {
  char text[96];  // room for any int, so the compiler can see nothing is cut
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d%03d", t.year, t.month, t.day, t.hour,
                t.minute, t.second, t.millisecond);
  return text;
}

LocalTime MonthsEarlier(LocalTime t, int months) {
  // Counts months from year 0. March 2024 minus 6 gives 24284, which is year 2023, remainder 8, so
  // month 9. August 31 minus 6 months lands on February 31 and is clamped to 28 or 29.
  int index = t.year * 12 + (t.month - 1) - months;
  t.year = index / 12;
  t.month = index % 12 + 1;
  if (t.day > DaysInMonth(t.year, t.month)) t.day = DaysInMonth(t.year, t.month);
  return t;
}

// The same clock time on the next calendar day.
LocalTime NextDay(LocalTime t) {
  if (++t.day > DaysInMonth(t.year, t.month)) {
    t.day = 1;
    if (++t.month > 12) {
      t.month = 1;
      ++t.year;
    }
  }
  return t;
}

}  // namespace

std::string ReminderStamp(std::chrono::system_clock::time_point when) {
  return Stamp(ToLocal(when));
}

bool AboutReminderDue(std::string_view lastShown, std::chrono::system_clock::time_point now) {
  const LocalTime local = ToLocal(now);
  const std::string oldest = Stamp(MonthsEarlier(local, 6));
  const std::string latest = Stamp(NextDay(local));
  // An empty value sorts below any stamp, so it is always due.
  return lastShown < std::string_view(oldest) || lastShown > std::string_view(latest);
}

}  // namespace vellox
