#pragma once
// A recurrence rule in words: "every week on Monday until 2027-03-01",
// "every month on the second Tuesday, 10 times".

#include <string>

#include "present/calendar_event.h"
#include "present/interface_strings.h"

namespace vellox {

// "" for a rule the words do not cover (every few seconds).
std::string RecurrenceText(const Recurrence& rule, const InterfaceStrings& strings);

}  // namespace vellox
