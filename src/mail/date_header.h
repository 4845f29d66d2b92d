#pragma once
// The Date header: RFC 822/2822 dates, the looser forms mailers write
// ("Mon Jan 1 10:20:30 2001", "1-Jan-2001", AM/PM times, month names in
// several languages) and ISO 8601, turned into the instant they name.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "mail/mail_date.h"

namespace vellox {

// A date and time as the header writes them, before its zone is applied.
using WrittenTime = std::chrono::local_time<std::chrono::milliseconds>;

// The header's instant and the sender's offset; a missing or unknown zone
// counts as UTC. Nothing when the text is not a date, or when the instant
// falls outside the years 1..9999 (UTC).
std::optional<MailDate> ParseDateHeader(std::string_view text);

// Reads the date and time at the start of text, as written (no zone
// applied). On success text keeps what followed them, left-trimmed
// (normally the zone); on failure text is unchanged.
std::optional<WrittenTime> ParseDateText(std::string& text);

// The ISO 8601 form yyyy[-mm[-dd[Thh:mm[:ss[.fff]]]]], with the same
// contract. A time must be followed by something (its zone).
std::optional<WrittenTime> ParseIsoDateText(std::string& text);

// "+0100", "-05:00", "+01" or a zone name as an offset from UTC, positive
// east of Greenwich; zero when no offset can be made out. Only the first
// word of text counts.
std::chrono::minutes ZoneOffset(std::string_view text);

}  // namespace vellox
