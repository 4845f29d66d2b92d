/*
 * Builds the HTML of calendar cards. CalendarCard walks the calendar's events, skips later events
 * of a UID already shown, and asks EventCard for each card. EventCard takes its title from
 * TitleOf, adds one table row per field that has text, and lists the attendees with their answers,
 * using PersonText, AnswerText and AnswerClass for the pieces. Text from the event goes through
 * HtmlEscape before it enters the markup.
 */
#include "present/calendar_card.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "present/event_time_text.h"
#include "present/html_text.h"
#include "present/recurrence_text.h"

namespace vellox {
namespace {

// What the message asks, said in words: the card's title.
UiText TitleOf(CalendarMethod method, const CalendarEvent& event) {
  // This test comes before the switch, so a cancelled event is titled as cancelled whatever the
  // method.
  if (method == CalendarMethod::Cancel || event.Cancelled) return UiText::CalendarCancelled;
  switch (method) {
    case CalendarMethod::Request:
    case CalendarMethod::Add:
      return UiText::CalendarInvitation;
    case CalendarMethod::Reply:
      return UiText::CalendarReply;
    case CalendarMethod::Counter:
      return UiText::CalendarCounter;
    // Every other method, Publish and Refresh among them, gives the plain event title.
    default:
      return UiText::CalendarEvent;
  }
}

std::string PersonText(const CalendarPerson& person) {
  // A name equal to the address would only repeat it, so the address alone is shown; with both
  // empty the text is empty.
  if (person.Name.empty() || person.Name == person.Address) return person.Address;
  if (person.Address.empty()) return person.Name;
  return person.Name + " <" + person.Address + ">";
}

std::string AnswerText(ParticipationStatus answer, const InterfaceStrings& strings) {
  switch (answer) {
    case ParticipationStatus::Accepted: return strings[UiText::AnswerAccepted];
    case ParticipationStatus::Declined: return strings[UiText::AnswerDeclined];
    case ParticipationStatus::Tentative: return strings[UiText::AnswerTentative];
    case ParticipationStatus::NeedsAction: return strings[UiText::AnswerNeedsAction];
    case ParticipationStatus::Delegated: return strings[UiText::AnswerDelegated];
    case ParticipationStatus::Unknown: break;
  }
  // Unknown gives "", which leaves the answer badge out of the attendee's line.
  return {};
}

// The answer's class gives its colour.
std::string_view AnswerClass(ParticipationStatus answer) {
  switch (answer) {
    case ParticipationStatus::Accepted: return "vx-yes";
    case ParticipationStatus::Declined: return "vx-no";
    case ParticipationStatus::Tentative: return "vx-maybe";
    // NeedsAction, Delegated and Unknown all get "vx-open".
    default: return "vx-open";
  }
}

std::string EventCard(CalendarMethod method, const CalendarEvent& event,
                      const InterfaceStrings& strings) {
  std::string out = "<div class=\"vx-card vx-calendar";
  // A cancelled card gets an extra class as well as its title.
  if (TitleOf(method, event) == UiText::CalendarCancelled) out += " vx-cancelled";
  out += "\"><div class=\"vx-band\"><span class=\"vx-status\">" +
         HtmlEscape(strings[TitleOf(method, event)]) + "</span>";
  if (!event.Summary.empty()) out += " <span class=\"vx-summary\">" + HtmlEscape(event.Summary) + "</span>";
  out += "</div><table class=\"vx-fields\">";
  // The html argument goes in as it is, so callers escape it first; only the label is escaped
  // here. An empty html leaves the row out.
  const auto row = [&](UiText label, const std::string& html) {
    if (html.empty()) return;
    out += "<tr><th>" + HtmlEscape(strings[label]) + "</th><td>" + html + "</td></tr>";
  };
  if (event.Start) {
    std::string when = HtmlEscape(WhenText(*event.Start, event.End, strings));
    // The event's own zone goes on a line below the time only when EventZoneText gives text for
    // it.
    const std::string own = EventZoneText(*event.Start, event.End, strings);
    if (!own.empty()) when += "<div class=\"vx-zone\">" + HtmlEscape(own) + "</div>";
    row(UiText::CalendarWhen, when);
  }
  row(UiText::CalendarWhere, HtmlEscape(event.Location));
  if (event.Repeats) row(UiText::CalendarRepeats, HtmlEscape(RecurrenceText(*event.Repeats, strings)));
  if (event.Organizer) row(UiText::CalendarOrganizer, HtmlEscape(PersonText(*event.Organizer)));
  std::string attendees;
  for (const CalendarPerson& person : event.Attendees) {
    attendees += "<li>" + HtmlEscape(PersonText(person));
    const std::string answer = AnswerText(person.Answer, strings);
    if (!answer.empty())
      attendees += " <span class=\"vx-answer " + std::string(AnswerClass(person.Answer)) + "\">" +
                   HtmlEscape(answer) + "</span>";
    attendees += "</li>";
  }
  // All attendees share one row holding a list, and with no attendees there is no row.
  if (!attendees.empty()) row(UiText::CalendarAttendees, "<ul class=\"vx-people\">" + attendees + "</ul>");
  out += "</table></div>";
  return out;
}

}  // namespace

std::string CalendarCard(const Calendar& calendar, const InterfaceStrings& strings) {
  std::string out;
  // These are views into the UIDs of calendar.Events, which lives through the whole loop.
  std::vector<std::string_view> shown;
  for (const CalendarEvent& event : calendar.Events) {
    // A recurring event's exceptions come as events of the same UID: the
    // card is the event's, once.
    if (!event.Uid.empty() && std::find(shown.begin(), shown.end(), event.Uid) != shown.end()) continue;
    // The first event of a UID gives the card and later ones are skipped. Events with no UID are
    // never skipped, because the search only runs for a non-empty UID.
    shown.push_back(event.Uid);
    out += EventCard(calendar.Method, event, strings);
  }
  return out;
}

}  // namespace vellox
