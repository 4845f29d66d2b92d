#pragma once
// When closing the main window brings up the about window with its donation
// link: on the first close after six months, unless the user has donated.

#include <chrono>
#include <string>
#include <string_view>

namespace vellox {

// Local time as "yyyymmddhhnnsszzz" (17 digits): the form of the stored
// "Merci" and "A propos" values.
std::string ReminderStamp(std::chrono::system_clock::time_point when);

// `lastShown` is the "A propos" value (when the about window was last
// closed). Due when it is older than six calendar months before `now` (a day
// the month lacks becomes its last day), or later than one day after `now`
// (a clock set back, or a forged value); an empty or missing value is always
// due. Stamps compare as texts, which orders 17-digit stamps by time.
bool AboutReminderDue(std::string_view lastShown, std::chrono::system_clock::time_point now);

}  // namespace vellox
