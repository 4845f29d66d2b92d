#include "mail/local_time_zone.h"

#include <cstdint>
#include <cmath>
#include <ctime>

#include "mail/mail_error.h"

namespace vellox {

namespace {

bool ToLocalTime(std::time_t instant, std::tm& local) {
#ifdef _WIN32
  return localtime_s(&local, &instant) == 0;
#else
  return localtime_r(&instant, &local) != nullptr;
#endif
}

// Compares the local calendar reading of the instant with the instant
// itself, which needs neither tm_gmtoff nor timegm.
std::optional<DateTime> OffsetAtUnixSeconds(std::int64_t seconds) {
  const auto instant = static_cast<std::time_t>(seconds);
  if (static_cast<std::int64_t>(instant) != seconds) return std::nullopt;
  std::tm local{};
  if (!ToLocalTime(instant, local)) return std::nullopt;
  DateTime day = 0;
  if (!TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, day))
    return std::nullopt;
  // tm_sec may be 60 for a leap second: counted as plain seconds here.
  const std::int64_t local_seconds =
      std::llround((day - kUnixEpoch) * double(kSecondsPerDay)) +
      (local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec;
  return static_cast<double>(local_seconds - seconds) / double(kSecondsPerDay);
}

}  // namespace

std::optional<DateTime> LocalUtcOffsetAt(DateTime utc) {
  std::int64_t seconds = 0;
  if (!DateTimeToUnixSeconds(utc, seconds)) return std::nullopt;
  return OffsetAtUnixSeconds(seconds);
}

DateTime LocalUtcOffset() {
  const std::optional<DateTime> offset = OffsetAtUnixSeconds(std::time(nullptr));
  if (!offset) throw TimeZoneError();
  return *offset;
}

}  // namespace vellox
