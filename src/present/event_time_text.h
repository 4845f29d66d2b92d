#pragma once
// An event's times as an invitation card writes them: in the user's zone
// (the C library's, from TZ), and in the event's own zone when that differs.

#include <optional>
#include <string>

#include "present/calendar_event.h"
#include "present/interface_strings.h"

namespace vellox {

// "Saturday 2021-11-27 09:00 – 09:30", a day's name from the language
// file; "Saturday 2021-11-27 (all day)"; an end on another day with its
// own date.
std::string WhenText(const EventTime& start, const std::optional<EventTime>& end,
                     const InterfaceStrings& strings);

// The same times on the event's own clock, "FLE Standard Time: Saturday
// 2021-11-27 10:00 – 10:30", when its zone's offset from UTC is not the
// user's at the start; "" otherwise.
std::string EventZoneText(const EventTime& start, const std::optional<EventTime>& end,
                          const InterfaceStrings& strings);

// The day of a time in the user's zone, "2027-03-01" (a whole day as it is).
std::string DateOnlyText(const EventTime& time);

}  // namespace vellox
