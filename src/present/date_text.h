#pragma once
// A message date as the user reads it.

#include <string>

#include "mail/date_time.h"

namespace vellox {

// The short date, a space and the long time of the user's LC_TIME locale
// (from the environment: LC_ALL, LC_TIME, LANG); only the date at exactly
// midnight. In the C or POSIX locale, or when the locale is not installed,
// "dd/mm/yyyy hh:nn:ss". A value outside the years 1..9999 gives "".
std::string DateText(DateTime value);

}  // namespace vellox
