/*
 * Turns an event's start and end into text. WhenText reads both times on the user's clock, or as
 * written for whole-day and floating times. Span then lays them out as weekday name, ISO date and
 * hours:minutes, leaving out the end's date when it is the start's day. EventZoneText repeats the
 * span on the event's own zone clock, only when that zone's offset differs from the user's at the
 * start. DateOnlyText gives the date alone.
 */
#include "present/event_time_text.h"

#include <time.h>

#include <chrono>
#include <cstdio>

namespace vellox {
namespace {

using namespace std::chrono;

// A clock's reading: the date and time shown, in no particular zone.
using Reading = local_seconds;

Reading UserClock(sys_seconds instant) {
  const auto t = static_cast<time_t>(instant.time_since_epoch().count());
  struct tm local {};
  // When localtime_r fails, the reading is the UTC time.
  if (localtime_r(&t, &local) == nullptr) return Reading{instant.time_since_epoch()};
  return Reading{instant.time_since_epoch() + seconds{local.tm_gmtoff}};
}

seconds UserOffset(sys_seconds instant) {
  const auto t = static_cast<time_t>(instant.time_since_epoch().count());
  struct tm local {};
  if (localtime_r(&t, &local) == nullptr) return seconds{0};
  return seconds{local.tm_gmtoff};
}

// The clock the user reads the time on: its own for a whole day or a
// floating time, else the user's zone.
Reading ReadingOf(const EventTime& time) {
  // Whole-day and floating instants already hold the wall-clock reading counted as if it were UTC,
  // so they are used as they stand.
  if (time.WholeDay || time.Floating) return Reading{time.Instant.time_since_epoch()};
  return UserClock(time.Instant);
}

UiText DayName(local_days day) {
  // Monday first, as the language file's keys.
  const unsigned iso = weekday{day}.iso_encoding();
  // Relies on the seven day keys following UiText::Monday in order: Sunday, with ISO encoding 7,
  // maps to Monday + 6.
  return static_cast<UiText>(static_cast<size_t>(UiText::Monday) + iso - 1);
}

std::string DateText(local_days day) {
  const year_month_day ymd{day};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

std::string ClockText(Reading reading) {
  const hh_mm_ss<seconds> time{reading - floor<days>(reading)};
  char text[8];
  std::snprintf(text, sizeof text, "%02u:%02u", static_cast<unsigned>(time.hours().count() % 24),
                static_cast<unsigned>(time.minutes().count() % 60));
  return text;
}

std::string DayText(local_days day, const InterfaceStrings& strings) {
  return strings[DayName(day)] + " " + DateText(day);
}

// Start and end read on the same kind of clock.
std::string Span(Reading start, std::optional<Reading> end, bool wholeDay,
                 const InterfaceStrings& strings) {
  const local_days startDay = floor<days>(start);
  if (wholeDay) {
    std::string text = DayText(startDay, strings);
    // The end of a whole-day event is the day after its last.
    if (end && floor<days>(*end) - days{1} > startDay)
      text += " – " + DayText(floor<days>(*end) - days{1}, strings);
    return text + " (" + strings[UiText::WholeDay] + ")";
  }
  std::string text = DayText(startDay, strings) + " " + ClockText(start);
  // A missing end, or one not after the start, shows the start alone.
  if (!end || *end <= start) return text;
  if (floor<days>(*end) != startDay)
    return text + " – " + DayText(floor<days>(*end), strings) + " " + ClockText(*end);
  return text + " – " + ClockText(*end);
}

}  // namespace

std::string WhenText(const EventTime& start, const std::optional<EventTime>& end,
                     const InterfaceStrings& strings) {
  std::optional<Reading> endReading;
  if (end) endReading = ReadingOf(*end);
  return Span(ReadingOf(start), endReading, start.WholeDay, strings);
}

std::string EventZoneText(const EventTime& start, const std::optional<EventTime>& end,
                          const InterfaceStrings& strings) {
  // No zone line for whole-day or floating times, or when the start lacks a zone name or an
  // offset.
  if (start.WholeDay || start.Floating || !start.ZoneOffset || start.Zone.empty()) return {};
  // Offsets are compared at the start only, so a zone with the user's offset at that instant gets
  // no line, whatever its name.
  if (*start.ZoneOffset == UserOffset(start.Instant)) return {};
  const auto own = [](const EventTime& time) {
    return Reading{time.Instant.time_since_epoch() + time.ZoneOffset.value_or(seconds{0})};
  };
  std::optional<Reading> endReading;
  // An end without an offset of its own is left out of the zone line.
  if (end && end->ZoneOffset) endReading = own(*end);
  return start.Zone + ": " + Span(own(start), endReading, false, strings);
}

std::string DateOnlyText(const EventTime& time) { return DateText(floor<days>(ReadingOf(time))); }

}  // namespace vellox
