#pragma once
// libical, loaded the first time a calendar is read. The library pulls in
// ICU and the shared C++ runtime, which would cost every batch run (one
// short process per message, which never reads a calendar) several
// milliseconds of start-up: so it is opened with dlopen, not linked, and
// only the window, which draws invitation cards, ever loads it.
//
// The functions are libical's own, typed from its header.

#include <libical/ical.h>

namespace vellox {

struct IcalFunctions {
  decltype(&icalparser_parse_string) ParseString;
  decltype(&icalcomponent_free) FreeComponent;
  decltype(&icalcomponent_isa) KindOf;
  decltype(&icalcomponent_get_first_component) FirstComponent;
  decltype(&icalcomponent_get_next_component) NextComponent;
  decltype(&icalcomponent_get_first_property) FirstProperty;
  decltype(&icalcomponent_get_next_property) NextProperty;
  decltype(&icalcomponent_get_method) Method;
  decltype(&icalcomponent_get_summary) Summary;
  decltype(&icalcomponent_get_uid) Uid;
  decltype(&icalcomponent_get_location) Location;
  decltype(&icalcomponent_get_status) Status;
  decltype(&icalcomponent_get_dtstart) Start;
  decltype(&icalcomponent_get_dtend) End;
  decltype(&icalproperty_get_organizer) Organizer;
  decltype(&icalproperty_get_attendee) Attendee;
  decltype(&icalproperty_get_rrule) Rule;
  decltype(&icalproperty_get_first_parameter) FirstParameter;
  decltype(&icalparameter_get_cn) CommonName;
  decltype(&icalparameter_get_partstat) ParticipationStatus;
  decltype(&icaltime_is_null_time) IsNullTime;
  decltype(&icaltime_is_date) IsDate;
  decltype(&icaltime_as_timet_with_zone) AsTimeT;
  decltype(&icaltime_get_tzid) ZoneId;
  decltype(&icaltimezone_get_location) ZoneLocation;
  decltype(&icaltimezone_get_utc_offset) UtcOffset;
  decltype(&icaltimezone_get_utc_timezone) UtcZone;
  decltype(&icalrecurrencetype_day_day_of_week) DayOfWeek;
  decltype(&icalrecurrencetype_day_position) DayPosition;
  decltype(&icalerror_set_errors_are_fatal) SetErrorsAreFatal;
};

// The functions, or nullptr when the library or one of them cannot be
// found. Loaded once for the life of the process.
const IcalFunctions* Ical();

}  // namespace vellox
