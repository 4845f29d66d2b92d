#pragma once
// The names a Date header may use: day names, month names in the languages
// mailers write them in, and time-zone abbreviations with their offsets.

#include <string>
#include <string_view>

namespace vellox {

// 1..7 for "SUN".."SAT", ignoring case; 0 otherwise.
int DayFromName(std::string_view name);

// 1..12 when name is one of the month names, ignoring case (also of the
// accented letters, as in "fév" or "AOÛT"); 0 otherwise.
int MonthFromName(std::string_view name);

// 1..12 for the English month names written in full ("January",
// "SEPTEMBER"), ignoring case; 0 otherwise. MonthFromName holds the short
// forms only.
int MonthFromFullName(std::string_view name);

// The offset text ("+0100", "-0330") of a zone abbreviation, ignoring
// case; "-0000" for a name the table does not hold.
std::string ZoneNameOffset(std::string_view name);

}  // namespace vellox
