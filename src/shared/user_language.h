#pragma once

#include <string>

namespace vellox {

// The three-letter abbreviation of the user's language ("FRA", "ENU", ...)
// under which language files are looked up; "" for the C/POSIX locale or a
// language the table below the function does not know.
std::string GetUserLanguageAbbrev();

}  // namespace vellox
