/*
 * Reads iCalendar text into the Calendar structure through the library's function table.
 * ReadCalendar parses the text, finds the first VCALENDAR, maps its method and hands each VEVENT
 * to EventReader. EventReader copies an event's trimmed text fields, people, start and end times
 * and first recurrence rule into the plain event structure. Component owns the parsed tree and
 * frees it when ReadCalendar returns, after every event has been read.
 */
#include "present/calendar_event.h"

#include <memory>
#include <string>

#include "present/ical_library.h"
#include "shared/text_util.h"

namespace vellox {
namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

// A parsed component tree, freed with the library's own function.
class Component {
 public:
  // With copying deleted the tree is freed once, and a null root, as a failed parse gives, frees
  // nothing.
  Component(const IcalFunctions& ical, icalcomponent* root) : ical_(ical), root_(root) {}
  ~Component() {
    if (root_ != nullptr) ical_.FreeComponent(root_);
  }
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  icalcomponent* Get() const { return root_; }

 private:
  const IcalFunctions& ical_;
  icalcomponent* root_;
};

// A null pointer gives an empty string, and other text is trimmed.
std::string Text(const char* text) { return text != nullptr ? std::string(Trim(text)) : std::string(); }

std::string WithoutMailto(const char* address) {
  std::string text = Text(address);
  // Only the seven-character prefix is removed; an address without it is kept as it is.
  if (StartsText(text, "mailto:")) text.erase(0, 7);
  return text;
}

CalendarMethod MethodOf(icalproperty_method method) {
  switch (method) {
    case ICAL_METHOD_PUBLISH: return CalendarMethod::Publish;
    case ICAL_METHOD_REQUEST: return CalendarMethod::Request;
    case ICAL_METHOD_REPLY: return CalendarMethod::Reply;
    case ICAL_METHOD_ADD: return CalendarMethod::Add;
    case ICAL_METHOD_CANCEL: return CalendarMethod::Cancel;
    case ICAL_METHOD_REFRESH: return CalendarMethod::Refresh;
    case ICAL_METHOD_COUNTER: return CalendarMethod::Counter;
    case ICAL_METHOD_DECLINECOUNTER: return CalendarMethod::DeclineCounter;
    // Any method outside this list reads as None.
    default: return CalendarMethod::None;
  }
}

ParticipationStatus AnswerOf(icalparameter_partstat status) {
  switch (status) {
    case ICAL_PARTSTAT_NEEDSACTION: return ParticipationStatus::NeedsAction;
    case ICAL_PARTSTAT_ACCEPTED: return ParticipationStatus::Accepted;
    case ICAL_PARTSTAT_DECLINED: return ParticipationStatus::Declined;
    case ICAL_PARTSTAT_TENTATIVE: return ParticipationStatus::Tentative;
    case ICAL_PARTSTAT_DELEGATED: return ParticipationStatus::Delegated;
    // Any other status reads as Unknown.
    default: return ParticipationStatus::Unknown;
  }
}

class EventReader {
 public:
  explicit EventReader(const IcalFunctions& ical) : ical_(ical) {}

  CalendarEvent Read(icalcomponent* event) const {
    CalendarEvent out;
    out.Uid = Text(ical_.Uid(event));
    out.Summary = Text(ical_.Summary(event));
    out.Location = Text(ical_.Location(event));
    out.Cancelled = ical_.Status(event) == ICAL_STATUS_CANCELLED;
    // Only the first ORGANIZER is read, while every ATTENDEE is.
    if (icalproperty* organizer = ical_.FirstProperty(event, ICAL_ORGANIZER_PROPERTY))
      out.Organizer = Person(organizer, WithoutMailto(ical_.Organizer(organizer)));
    for (icalproperty* attendee = ical_.FirstProperty(event, ICAL_ATTENDEE_PROPERTY);
         attendee != nullptr; attendee = ical_.NextProperty(event, ICAL_ATTENDEE_PROPERTY))
      out.Attendees.push_back(Person(attendee, WithoutMailto(ical_.Attendee(attendee))));
    out.Start = Time(ical_.Start(event));
    out.End = Time(ical_.End(event));
    if (icalproperty* rule = ical_.FirstProperty(event, ICAL_RRULE_PROPERTY))
      out.Repeats = RuleOf(ical_.Rule(rule));
    return out;
  }

 private:
  CalendarPerson Person(icalproperty* property, std::string address) const {
    CalendarPerson person;
    person.Address = std::move(address);
    if (icalparameter* name = ical_.FirstParameter(property, ICAL_CN_PARAMETER))
      person.Name = Text(ical_.CommonName(name));
    // Without a PARTSTAT an attendee has not answered yet (RFC 5545 3.2.12).
    person.Answer = ParticipationStatus::NeedsAction;
    if (icalparameter* status = ical_.FirstParameter(property, ICAL_PARTSTAT_PARAMETER))
      person.Answer = AnswerOf(ical_.ParticipationStatus(status));
    return person;
  }

  std::optional<EventTime> Time(icaltimetype time) const {
    // A null time gives no EventTime, so Start or End stays empty.
    if (ical_.IsNullTime(time)) return std::nullopt;
    EventTime out;
    out.WholeDay = ical_.IsDate(time) != 0;
    icaltimezone* utc = ical_.UtcZone();
    // A date, or a time of no known zone, is read as a clock: its fields
    // as if in UTC, shown as they are.
    const bool zoned = !out.WholeDay && time.zone != nullptr;
    out.Floating = !out.WholeDay && !zoned;
    // A zoned time is converted in its own zone, so Instant is the true moment.
    out.Instant = sys_seconds{seconds{ical_.AsTimeT(time, zoned ? time.zone : utc)}};
    // A UTC time keeps no zone name or offset.
    if (zoned && time.zone != utc) {
      // The time holds a pointer to a const zone, while the zone calls take a non-const one.
      auto* zone = const_cast<icaltimezone*>(time.zone);
      // A zone of the tz database has an id of the library's own
      // ("/freeassociation.sourceforge.net/Europe/Paris"): its name is
      // its location.
      out.Zone = Text(ical_.ZoneLocation(zone));
      if (out.Zone.empty()) out.Zone = Text(ical_.ZoneId(time));
      int daylight = 0;
      // The offset is the one in force at this very time, so a summer date in a zone with daylight
      // saving gets the summer offset.
      out.ZoneOffset = seconds{ical_.UtcOffset(zone, &time, &daylight)};
    }
    return out;
  }

  Recurrence RuleOf(const icalrecurrencetype& rule) const {
    Recurrence out;
    switch (rule.freq) {
      case ICAL_SECONDLY_RECURRENCE: out.Every = Frequency::Secondly; break;
      case ICAL_MINUTELY_RECURRENCE: out.Every = Frequency::Minutely; break;
      case ICAL_HOURLY_RECURRENCE: out.Every = Frequency::Hourly; break;
      case ICAL_DAILY_RECURRENCE: out.Every = Frequency::Daily; break;
      case ICAL_MONTHLY_RECURRENCE: out.Every = Frequency::Monthly; break;
      case ICAL_YEARLY_RECURRENCE: out.Every = Frequency::Yearly; break;
      // WEEKLY, and any frequency not listed above, read as weekly.
      default: out.Every = Frequency::Weekly; break;
    }
    // An interval of 0 or less counts as every 1.
    out.Interval = rule.interval > 0 ? rule.interval : 1;
    for (const short day : rule.by_day) {
      // The library's arrays end at the first ICAL_RECURRENCE_ARRAY_MAX entry, or at their size.
      if (day == ICAL_RECURRENCE_ARRAY_MAX) break;
      const int weekday = ical_.DayOfWeek(day);  // Sunday 1 .. Saturday 7
      if (weekday < 1 || weekday > 7) continue;
      // Converts to Monday 1 .. Sunday 7: Sunday 1 becomes 7, Monday 2 becomes 1 and Saturday 7
      // becomes 6. The day's position, as the "2" of "2MO", goes with it.
      out.Days.push_back({weekday == 1 ? 7 : weekday - 1, ical_.DayPosition(day)});
    }
    for (const short day : rule.by_month_day) {
      if (day == ICAL_RECURRENCE_ARRAY_MAX) break;
      out.MonthDays.push_back(day);
    }
    // A count of 0 stands for no count.
    out.Count = rule.count > 0 ? rule.count : 0;
    // UNTIL is read like any other time, so a date-only UNTIL is whole-day and a null one gives
    // none.
    out.Until = Time(rule.until);
    return out;
  }

  const IcalFunctions& ical_;
};

}  // namespace

std::optional<Calendar> ReadCalendar(std::string_view text) {
  const IcalFunctions* ical = Ical();
  // Without a function table the result is nullopt, as it is for text that does not parse.
  if (ical == nullptr) return std::nullopt;
  // The temporary string gives the parser a NUL-terminated copy, which a string_view need not be,
  // and it lives until the end of this statement.
  const Component root(*ical, ical->ParseString(std::string(text).c_str()));
  icalcomponent* calendar = root.Get();
  if (calendar == nullptr) return std::nullopt;
  // Several calendars in one text come under a root of the parser's own.
  if (ical->KindOf(calendar) != ICAL_VCALENDAR_COMPONENT)
    calendar = ical->FirstComponent(calendar, ICAL_VCALENDAR_COMPONENT);
  // Only the first VCALENDAR is read, and a root that holds none gives nullopt.
  if (calendar == nullptr) return std::nullopt;
  Calendar out;
  out.Method = MethodOf(ical->Method(calendar));
  const EventReader reader(*ical);
  // Every VEVENT of the calendar is read in order, and other component kinds are passed over.
  for (icalcomponent* event = ical->FirstComponent(calendar, ICAL_VEVENT_COMPONENT); event != nullptr;
       event = ical->NextComponent(calendar, ICAL_VEVENT_COMPONENT))
    out.Events.push_back(reader.Read(event));
  return out;
}

}  // namespace vellox
