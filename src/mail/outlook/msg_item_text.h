#pragma once
// Outlook items that are not mail (appointments, meeting requests,
// contacts, tasks, notes) keep what matters in properties of their own: the
// reader shows them as a short text of their main fields.

#include <string>
#include <string_view>

#include "mail/outlook/mapi_properties.h"
#include "mail/outlook/named_properties.h"

namespace vellox {

// Whether the item's class is one of those, by its message class.
bool IsItemWithFields(std::string_view messageClass);

// "Appointment", then "Subject: ...", "Start: ..." and the other fields the
// item has, a line each (CR LF ended); never empty.
std::string ItemFieldsText(const MapiProperties& item, const NamedProperties& named,
                           std::string_view messageClass);

}  // namespace vellox
