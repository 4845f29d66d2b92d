#pragma once
// The date of a message: the instant its Date header names, with the offset
// from UTC the sender wrote it in. The reader's own time zone plays no part
// here; it is applied only where a date is shown.

#include <chrono>
#include <optional>
#include <string>

namespace vellox {

// Milliseconds, because a Date header may carry a fraction of a second and a
// message sent at 00:00:00.5 is not shown as a bare midnight date.
using MailInstant = std::chrono::sys_time<std::chrono::milliseconds>;

// A message without a Date header, or with one that is not a date, holds no
// MailDate (std::optional<MailDate>).
struct MailDate {
  MailInstant Instant;
  // Positive east of Greenwich: the sender's clock read Instant + SenderOffset.
  std::chrono::minutes SenderOffset{0};

  friend bool operator==(const MailDate&, const MailDate&) = default;
};

// ISO 8601 in the sender's time with the sender's offset,
// "2002-03-04T05:56:00+01:00"; the milliseconds are added (".250") only when
// there are any. The same text on every machine, whatever its time zone.
std::string IsoDateText(const MailDate& date);

}  // namespace vellox
