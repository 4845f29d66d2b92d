#pragma once
// Offsets of the local time zone from UTC, from the C library's zone rules
// (TZ, tzdata): positive east of Greenwich, as date-time differences.

#include <optional>

#include "mail/date_time.h"

namespace vellox {

// The offset in force at the UTC instant utc, daylight saving time
// included; nothing when the instant is outside the years 1..9999 or the
// C library cannot convert it.
std::optional<DateTime> LocalUtcOffsetAt(DateTime utc);

// The offset in force now. Throws TimeZoneError when the
// C library cannot tell.
DateTime LocalUtcOffset();

}  // namespace vellox
