#pragma once
// The Date header: RFC 822/2822 dates, the looser forms mailers write
// ("Mon Jan 1 10:20:30 2001", "1-Jan-2001", AM/PM times, month names in
// several languages) and ISO 8601, turned into local date-time values.

#include <string>
#include <string_view>

#include "mail/date_time.h"

namespace vellox {

// The header's instant in the local time of this machine, converted with
// the zone rules in force at that instant. A missing or unknown zone counts
// as UTC. kNoDate when the text is not a date.
DateTime DateHeaderToLocal(std::string_view text);

// Reads the date and time at the start of text, as written (no zone
// applied). On success text keeps what followed them, left-trimmed
// (normally the zone); on failure value is kNoDate and text is unchanged.
bool ParseDateText(std::string& text, DateTime& value);

// The ISO 8601 form yyyy[-mm[-dd[Thh:mm[:ss[.fff]]]]], with the same
// contract. A time must be followed by something (its zone).
bool ParseIsoDateText(std::string& text, DateTime& value);

// "+0100", "-05:00", "+01" or a zone name as a date-time difference,
// positive east of Greenwich; 0 when no offset can be made out. Only the
// first word of text counts.
DateTime ZoneOffsetDays(std::string_view text);

}  // namespace vellox
