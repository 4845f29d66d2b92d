#pragma once
// A message date as the user reads it.

#include <optional>
#include <string>

#include "mail/mail_date.h"

namespace vellox {

// The date in the local time of this machine, by the zone rules in force
// at that instant: the short date, a space and the long time of the user's
// LC_TIME locale (from the environment: LC_ALL, LC_TIME, LANG); only the
// date at exactly midnight. In the C or POSIX locale, or when the locale is
// not installed, "dd/mm/yyyy hh:nn:ss". Without a date, or when the local
// time would fall outside the years 1..9999, the date of 30 December 1899
// ("30/12/1899").
std::string DateText(const std::optional<MailDate>& date);

}  // namespace vellox
