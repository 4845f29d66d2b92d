#pragma once
// Helpers of the date tests: a readable form of date-time values, and a
// fixed local time zone for the length of a test.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "mail/date_time.h"

namespace vellox::test {

// "yyyy-mm-dd hh:nn:ss.zzz", or "invalid" when the value has no calendar form.
inline std::string ShowDateTime(DateTime value) {
  DateTimeParts p;
  if (!DecodeDateTime(value, p)) return "invalid";
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.Year, p.Month, p.Day,
                p.Hour, p.Minute, p.Second, p.Millisecond);
  return text;
}

// Sets TZ (and tzset) for its lifetime and puts back what was there.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (previous_)
      setenv("TZ", previous_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace vellox::test
