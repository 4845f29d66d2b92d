/*
 * Turns a recurrence rule into words: EveryText gives the frequency and interval, DaysText the
 * weekdays, their positions and the month days, and RecurrenceText joins these with the end date
 * and the count. Every word comes from the interface strings, filled in by WithName and
 * WithNumber. A rule whose frequency has no words gives "", and nothing else is added to it.
 */
#include "present/recurrence_text.h"

#include "present/event_time_text.h"

namespace vellox {
namespace {

// Interval 1 takes the singular string, any other the plural with the number filled in: weekly
// with Interval 3 gives EveryWeeks with 3. Minutely always takes the plural, even for 1; Secondly
// gives "", which RecurrenceText reads as a rule it cannot say.
std::string EveryText(const Recurrence& rule, const InterfaceStrings& strings) {
  const auto pick = [&](UiText one, UiText several) {
    return rule.Interval == 1 ? strings[one] : WithNumber(strings[several], rule.Interval);
  };
  switch (rule.Every) {
    case Frequency::Yearly: return pick(UiText::EveryYear, UiText::EveryYears);
    case Frequency::Monthly: return pick(UiText::EveryMonth, UiText::EveryMonths);
    case Frequency::Weekly: return pick(UiText::EveryWeek, UiText::EveryWeeks);
    case Frequency::Daily: return pick(UiText::EveryDay, UiText::EveryDays);
    case Frequency::Hourly: return pick(UiText::EveryHour, UiText::EveryHours);
    case Frequency::Minutely: return WithNumber(strings[UiText::EveryMinutes], rule.Interval);
    case Frequency::Secondly: break;
  }
  return {};
}

// Expects 1 for Monday through 7 for Sunday, counted from UiText::Monday, so the day names must
// follow Monday in the enum's order: weekday 3 gives the entry two after Monday.
std::string WeekdayName(int weekday, const InterfaceStrings& strings) {
  return strings[static_cast<UiText>(static_cast<size_t>(UiText::Monday) + weekday - 1)];
}

// Any negative position reads as "last"; a positive one counts from UiText::First, so 2 gives the
// entry right after First. DaysText passes only 1 to 4 or -1.
std::string Ordinal(int position, const InterfaceStrings& strings) {
  if (position < 0) return strings[UiText::Last];
  return strings[static_cast<UiText>(static_cast<size_t>(UiText::First) + position - 1)];
}

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// "on Monday, Wednesday", "on the second Tuesday", "on day 15".
std::vector<std::string> DaysText(const Recurrence& rule, const InterfaceStrings& strings) {
  std::vector<std::string> parts;
  std::vector<std::string> weekdays;
  for (const RuleDay& day : rule.Days) {
    // Beyond the fourth (or before the last) a position is left as the
    // start date says it; the day itself still shows.
    if ((day.Position >= 1 && day.Position <= 4) || day.Position == -1)
      parts.push_back(WithName(WithName(strings[UiText::OnNthWeekday], Ordinal(day.Position, strings)),
                               WeekdayName(day.Weekday, strings)));
    else
      weekdays.push_back(WeekdayName(day.Weekday, strings));
  }
  // The plain weekdays go first, as a single "on Monday, Wednesday", ahead of the positioned ones.
  if (!weekdays.empty()) parts.insert(parts.begin(), WithName(strings[UiText::OnWeekdays], Joined(weekdays)));
  std::vector<std::string> monthDays;
  bool lastDay = false;
  // -1 is the month's last day, said once after the numbered days however often it appears; zero
  // and other negative days are dropped.
  for (const int day : rule.MonthDays) {
    if (day == -1)
      lastDay = true;
    else if (day > 0)
      monthDays.push_back(std::to_string(day));
  }
  if (!monthDays.empty()) parts.push_back(WithName(strings[UiText::OnMonthDay], Joined(monthDays)));
  if (lastDay) parts.push_back(strings[UiText::OnLastMonthDay]);
  return parts;
}

}  // namespace

std::string RecurrenceText(const Recurrence& rule, const InterfaceStrings& strings) {
  std::string text = EveryText(rule, strings);
  // A frequency without words gives "" rather than days or an end without a frequency.
  if (text.empty()) return {};
  for (const std::string& part : DaysText(rule, strings)) text += " " + part;
  if (rule.Until) text += " " + WithName(strings[UiText::RepeatUntil], DateOnlyText(*rule.Until));
  // The end date comes before the count, and the count is set off by a comma.
  if (rule.Count > 0) text += ", " + WithNumber(strings[UiText::RepeatCount], rule.Count);
  return text;
}

}  // namespace vellox
