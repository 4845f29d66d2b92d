#pragma once
// The card an invitation shows above the message's body: what the event
// is, when (in the user's zone, and in its own when that differs), where,
// how it repeats, who organises it and who is asked, with their answers.

#include <string>

#include "present/calendar_event.h"
#include "present/interface_strings.h"

namespace vellox {

// One card per event of the calendar; "" when it holds none.
std::string CalendarCard(const Calendar& calendar, const InterfaceStrings& strings);

}  // namespace vellox
