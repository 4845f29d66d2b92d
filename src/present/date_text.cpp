#include "present/date_text.h"

#include <locale.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace vellox {
namespace {

using namespace std::chrono;

// A reading of a wall clock: the date and time shown, in no particular zone.
using ClockReading = local_time<milliseconds>;

// A message without a date has always been shown as 30 December 1899 at
// midnight ("30/12/1899" in the default format), day zero of the day
// numbers dates used to be kept in. Scripts reading the CSV take that text
// for "no date", so it stays.
constexpr ClockReading kNoDateReading{local_days{year{1899} / December / 30}};

struct LocaleFree {
  void operator()(locale_t locale) const { freelocale(locale); }
};
using UniqueLocale = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleFree>;

// The user's LC_TIME locale, read without switching the process's own
// locale; null for the C or POSIX locale or one that is not installed.
UniqueLocale UserTimeLocale() {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    name = std::getenv(variable);
    if (name != nullptr && name[0] != '\0') break;
    name = nullptr;
  }
  if (name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
      std::strncmp(name, "C.", 2) == 0)
    return nullptr;
  return UniqueLocale(newlocale(LC_TIME_MASK, name, static_cast<locale_t>(nullptr)));
}

// The clock of this machine at the instant, by the zone rules in force
// then; nothing when the C library cannot tell or the reading falls outside
// the years 1..9999.
std::optional<ClockReading> LocalReading(MailInstant instant) {
  // The whole second before the instant: its local reading is what the
  // clock showed during that second, milliseconds included.
  const sys_seconds second = floor<seconds>(instant);
  const sys_seconds::rep count = second.time_since_epoch().count();
  const auto t = static_cast<std::time_t>(count);
  if (static_cast<sys_seconds::rep>(t) != count) return std::nullopt;
  struct tm local {};
  if (localtime_r(&t, &local) == nullptr) return std::nullopt;
  const year_month_day ymd{year{local.tm_year + 1900},
                           month{static_cast<unsigned>(local.tm_mon + 1)},
                           day{static_cast<unsigned>(local.tm_mday)}};
  if (!ymd.ok()) return std::nullopt;
  // tm_sec is 60 during a leap second (with the right/ zones): that reading
  // runs on into the next minute.
  const ClockReading reading = local_days{ymd} + hours{local.tm_hour} + minutes{local.tm_min} +
                               seconds{local.tm_sec} + (instant - second);
  const year reading_year = year_month_day{floor<days>(reading)}.year();
  if (reading_year < year{1} || reading_year > year{9999}) return std::nullopt;
  return reading;
}

std::string FrenchDefault(const year_month_day& ymd, const hh_mm_ss<milliseconds>& time,
                          bool withTime) {
  const int y = static_cast<int>(ymd.year());
  const unsigned m = static_cast<unsigned>(ymd.month());
  const unsigned d = static_cast<unsigned>(ymd.day());
  char text[32];
  if (withTime)
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02ld:%02ld:%02ld", d, m, y,
                  static_cast<long>(time.hours().count()),
                  static_cast<long>(time.minutes().count()),
                  static_cast<long>(time.seconds().count()));
  else
    std::snprintf(text, sizeof text, "%02u/%02u/%04d", d, m, y);
  return text;
}

std::string ReadingText(ClockReading reading) {
  const local_days date = floor<days>(reading);
  const year_month_day ymd{date};
  const hh_mm_ss<milliseconds> time{reading - date};
  // Midnight to the millisecond: a date without a time.
  const bool withTime = reading != date;

  const UniqueLocale locale = UserTimeLocale();
  if (!locale) return FrenchDefault(ymd, time, withTime);
  struct tm tm {};
  tm.tm_year = static_cast<int>(ymd.year()) - 1900;
  tm.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
  tm.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
  tm.tm_hour = static_cast<int>(time.hours().count());
  tm.tm_min = static_cast<int>(time.minutes().count());
  tm.tm_sec = static_cast<int>(time.seconds().count());
  tm.tm_isdst = -1;
  char text[128];
  const size_t n = strftime_l(text, sizeof text, withTime ? "%x %X" : "%x", &tm, locale.get());
  return n == 0 ? FrenchDefault(ymd, time, withTime) : std::string(text, n);
}

}  // namespace

std::string DateText(const std::optional<MailDate>& date) {
  std::optional<ClockReading> reading;
  if (date) reading = LocalReading(date->Instant);
  return ReadingText(reading.value_or(kNoDateReading));
}

}  // namespace vellox
