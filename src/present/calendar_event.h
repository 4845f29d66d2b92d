#pragma once
// An iCalendar object (an invitation, its cancellation, an answer to it) as
// values: what an invitation card shows. Read with libical (see
// ical_library.h); nothing here depends on it.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellox {

// What the sender asks of the recipient (iTIP's METHOD).
enum class CalendarMethod { None, Publish, Request, Reply, Add, Cancel, Refresh, Counter, DeclineCounter };

enum class ParticipationStatus { Unknown, NeedsAction, Accepted, Declined, Tentative, Delegated };

struct CalendarPerson {
  std::string Name;     // its CN, may be empty
  std::string Address;  // without "mailto:"
  ParticipationStatus Answer = ParticipationStatus::Unknown;
};

// A start or an end.
struct EventTime {
  std::chrono::sys_seconds Instant;  // for a whole day, its midnight in UTC
  bool WholeDay = false;             // a date without a time
  // Neither UTC nor a named zone: a time of whatever clock reads it.
  bool Floating = false;
  // The zone the event was written in, when it names one, and its offset
  // from UTC at that instant.
  std::string Zone;
  std::optional<std::chrono::seconds> ZoneOffset;
};

enum class Frequency { Secondly, Minutely, Hourly, Daily, Weekly, Monthly, Yearly };

// A day of a rule: Monday is 1, Sunday 7; Position 2 is the second such day
// of the month, -1 the last, 0 every one.
struct RuleDay {
  int Weekday = 1;
  int Position = 0;
  friend bool operator==(const RuleDay&, const RuleDay&) = default;
};

struct Recurrence {
  Frequency Every = Frequency::Weekly;
  int Interval = 1;
  std::vector<RuleDay> Days;
  std::vector<int> MonthDays;  // -1 the last day of the month
  int Count = 0;               // 0: no count
  std::optional<EventTime> Until;
};

struct CalendarEvent {
  // The same event's changed occurrences follow it under its UID.
  std::string Uid;
  std::string Summary;
  std::string Location;
  std::optional<CalendarPerson> Organizer;
  std::vector<CalendarPerson> Attendees;
  std::optional<EventTime> Start;
  std::optional<EventTime> End;
  std::optional<Recurrence> Repeats;
  bool Cancelled = false;  // its own STATUS says so
};

struct Calendar {
  CalendarMethod Method = CalendarMethod::None;
  std::vector<CalendarEvent> Events;
};

// The calendar's events; nothing when the text is no calendar or libical
// cannot be loaded.
std::optional<Calendar> ReadCalendar(std::string_view text);

}  // namespace vellox
