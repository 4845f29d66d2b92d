#include "mail/date_header.h"

#include <climits>

#include "mail/date_names.h"
#include "shared/text_util.h"

namespace vellox {

namespace {

using std::chrono::local_days;
using std::chrono::milliseconds;
using std::chrono::minutes;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
  for (const char c : text)
    if (!IsDigit(c)) return false;
  return !text.empty();
}

// A decimal integer with an optional sign and blanks around it; false for
// anything else, including a value beyond int.
bool ReadInteger(std::string_view text, int& value) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (!AllDigits(text)) return false;
  long long number = 0;
  for (const char c : text) {
    number = number * 10 + (c - '0');
    if (number > INT_MAX) return false;
  }
  value = static_cast<int>(negative ? -number : number);
  return true;
}

int ReadIntegerOr(std::string_view text, int fallback) {
  int value = 0;
  return ReadInteger(text, value) ? value : fallback;
}

// Cuts text at the first delimiter: returns what stood before it and keeps
// what follows. With no delimiter the whole text is taken.
std::string Fetch(std::string& text, char delimiter) {
  const std::size_t at = text.find(delimiter);
  std::string head = text.substr(0, at);
  text.erase(0, at == std::string::npos ? text.size() : at + 1);
  return head;
}

void LeftTrim(std::string& text) { text.erase(0, text.size() - TrimLeft(text).size()); }

// The day, when it exists and lies in the years 1..9999.
std::optional<local_days> CalendarDay(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok()) return std::nullopt;
  return local_days{date};
}

// Nothing for hour > 23, minute or second > 59, millisecond > 999 or a
// negative field.
std::optional<milliseconds> TimeOfDay(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999)
    return std::nullopt;
  return std::chrono::hours{hour} + minutes{minute} + std::chrono::seconds{second} +
         milliseconds{millisecond};
}

// A month written short in any of the languages of the table, or in full in
// English.
int MonthOf(std::string_view word) {
  const int month = MonthFromName(word);
  return month != 0 ? month : MonthFromFullName(word);
}

enum class Meridiem { None, Am, Pm };

Meridiem MeridiemOf(std::string_view word) {
  if (SameText(word, "AM")) return Meridiem::Am;
  if (SameText(word, "PM")) return Meridiem::Pm;
  return Meridiem::None;
}

// Reads the time at the start of rest, when there is one, into time (left
// at zero when there is none). The time is one word: "10:20:30", "10.20.30"
// or "10:20", possibly with AM or PM attached or as the next word. Its
// separator is taken from the word itself, so a "." further on (in a
// comment) changes nothing, and whatever follows the AM or PM (the zone)
// stays in rest.
bool ReadTime(std::string& rest, milliseconds& time) {
  const std::size_t word_end = rest.find(' ');
  std::string word = rest.substr(0, word_end);
  std::string after = word_end == std::string::npos ? "" : rest.substr(word_end);
  LeftTrim(after);
  const bool is_time = !word.empty() && IsDigit(word[0]) &&
                       word.find_first_of(":.") != std::string::npos;
  if (!is_time) return true;

  Meridiem meridiem = Meridiem::None;
  if (word.size() > 2) meridiem = MeridiemOf(std::string_view(word).substr(word.size() - 2));
  if (meridiem != Meridiem::None) {
    word.resize(word.size() - 2);
  } else {
    std::string next = after;
    meridiem = MeridiemOf(Fetch(next, ' '));
    if (meridiem != Meridiem::None) {
      after = next;
      LeftTrim(after);
    }
  }

  // A zone written against the time ("00:01+0000", "10:20:30Z") goes back
  // in front of the rest.
  const std::size_t zone_start = word.find_first_not_of("0123456789:.");
  if (zone_start != std::string::npos) {
    after = word.substr(zone_start) + (after.empty() ? "" : " " + after);
    word.resize(zone_start);
  }

  const char separator = word.find(':') != std::string::npos ? ':' : '.';
  int hour = ReadIntegerOr(Fetch(word, separator), 0);
  const int minute = ReadIntegerOr(Fetch(word, separator), 0);
  // Seconds may carry a decimal fraction ("35.882") when ":" separates.
  int millisecond = 0;
  if (separator == ':' && word.find('.') != std::string::npos) {
    const std::string fraction = word.substr(word.find('.') + 1);
    word.resize(word.find('.'));
    if (!fraction.empty() && !AllDigits(fraction)) return false;
    for (std::size_t i = 0; i < 3; ++i)
      millisecond = millisecond * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  }
  const int second = ReadIntegerOr(word, 0);
  if (meridiem == Meridiem::Am && hour == 12) hour = 0;
  if (meridiem == Meridiem::Pm && hour >= 0 && hour < 12) hour += 12;
  const std::optional<milliseconds> read = TimeOfDay(hour, minute, second, millisecond);
  if (!read) return false;
  time = *read;
  rest = after;
  return true;
}

// Drops a leading day name, with or without a blank after its comma. A name
// we know counts with or without its comma ("Mon Jan 1 ..."); any other word
// counts when a comma follows it, as mailers write day names in their own
// language or misspell them ("qui,", "Wen,"). The date needs nothing from the
// name, so an unknown one must not cost the message its date.
void SkipDayName(std::string& s) {
  const std::size_t end = s.find_first_of(" ,");
  const std::string_view word = std::string_view(s).substr(0, end);
  const bool known = DayFromName(word.substr(0, 3)) != 0;
  const bool marked = end != std::string::npos && s[end] == ',' && !word.empty();
  if (!known && !marked) return;
  s.erase(0, end == std::string::npos ? s.size() : end + 1);
  LeftTrim(s);
}

std::optional<WrittenTime> ParseRfcDate(std::string& s) {
  SkipDayName(s);

  // "1-Jan-2001" separates day, month and year with dashes, the other forms
  // with blanks.
  const std::size_t dash = s.find('-');
  const std::size_t blank = s.find(' ');
  const char separator =
      dash != std::string::npos && dash > 0 && blank != std::string::npos && dash < blank ? '-'
                                                                                          : ' ';
  int day = 1;
  int month = 0;
  if (MonthOf(std::string_view(s).substr(0, s.find(separator))) != 0) {
    month = MonthOf(Fetch(s, separator));
    LeftTrim(s);
    // The US form puts a comma after the day: "April 03, 2002".
    std::string dayText = Fetch(s, separator);
    if (!dayText.empty() && dayText.back() == ',') dayText.pop_back();
    day = ReadIntegerOr(dayText, 1);
    LeftTrim(s);
  } else {
    day = ReadIntegerOr(Fetch(s, separator), 1);
    LeftTrim(s);
    month = MonthOf(Fetch(s, separator));
    LeftTrim(s);
  }

  std::string year_text(Trim(Fetch(s, ' ')));
  int year = 0;
  if (!ReadInteger(year_text, year) || year == 65535) {
    // The time stands before the year, as in "Mon Jan 1 10:20:30 2001".
    const std::string time = year_text;
    LeftTrim(s);
    year_text = std::string(Trim(Fetch(s, ' ')));
    s = std::string(TrimRight(time + " " + s));
    if (!ReadInteger(year_text, year)) return std::nullopt;
  }
  if (AllDigits(year_text) && year_text.size() == 2) year += year <= 49 ? 2000 : 1900;
  if (AllDigits(year_text) && year_text.size() == 3) year += 1900;

  const std::optional<local_days> date = CalendarDay(year, month, day);
  if (!date) return std::nullopt;
  LeftTrim(s);
  milliseconds time{0};
  if (!ReadTime(s, time)) return std::nullopt;
  LeftTrim(s);
  return *date + time;
}

}  // namespace

std::optional<WrittenTime> ParseIsoDateText(std::string& text) {
  const std::string_view s = text;
  const std::size_t length = s.size();
  // Positions count from 1, as in the written form "yyyy-mm-ddThh:mm:ss".
  const auto at = [&](std::size_t pos) { return pos <= length ? s[pos - 1] : '\0'; };
  const auto digits = [&](std::size_t pos, std::size_t count) {
    return pos + count - 1 <= length && AllDigits(s.substr(pos - 1, count));
  };
  const auto number = [&](std::size_t pos, std::size_t count) {
    int n = 0;
    for (std::size_t i = 0; i < count; ++i) n = n * 10 + (s[pos - 1 + i] - '0');
    return n;
  };

  if (!digits(1, 4)) return std::nullopt;
  const int year = number(1, 4);
  int month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
  std::size_t next = 5;
  if (length >= 5) {
    if (at(5) != '-' || !digits(6, 2)) return std::nullopt;
    month = number(6, 2);
    next = 8;
  }
  if (length >= 8) {
    if (at(8) != '-' || !digits(9, 2)) return std::nullopt;
    day = number(9, 2);
    next = 11;
  }
  if (length >= 11) {
    if (at(11) != 'T' || !digits(12, 2) || at(14) != ':' || !digits(15, 2)) return std::nullopt;
    hour = number(12, 2);
    minute = number(15, 2);
    next = 17;
    if (length < 17) return std::nullopt;  // a time without its zone
    if (at(17) == ':') {
      if (!digits(18, 2)) return std::nullopt;
      second = number(18, 2);
      next = 20;
      if (length < 20) return std::nullopt;
      if (at(20) == '.') {
        std::size_t end = 21;
        while (end <= length && IsDigit(at(end))) ++end;
        if (end > length || end == 21) return std::nullopt;
        // A decimal fraction of a second: ".5" is 500 ms, digits past the
        // millisecond are dropped.
        for (std::size_t pos = 21; pos < 24; ++pos)
          millisecond = millisecond * 10 + (pos < end ? at(pos) - '0' : 0);
        next = end;
      }
    }
  }
  const std::optional<local_days> date = CalendarDay(year, month, day);
  const std::optional<milliseconds> time = TimeOfDay(hour, minute, second, millisecond);
  if (!date || !time) return std::nullopt;
  text.erase(0, next - 1);
  return *date + *time;
}

std::optional<WrittenTime> ParseDateText(std::string& text) {
  std::string s(Trim(text));
  // Folded header lines leave tabs between the words.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  if (s.empty()) return std::nullopt;

  std::optional<WrittenTime> parsed = ParseIsoDateText(s);
  if (!parsed) parsed = ParseRfcDate(s);
  if (!parsed) return std::nullopt;
  LeftTrim(s);
  text = s;
  return parsed;
}

minutes ZoneOffset(std::string_view text) {
  text = Trim(text);
  std::size_t word_end = 0;
  while (word_end < text.size() && static_cast<unsigned char>(text[word_end]) > 0x20) ++word_end;
  std::string zone(text.substr(0, word_end));
  if (zone.empty()) return minutes{0};

  if (zone[0] == '+' || zone[0] == '-') {
    if (zone.size() == 6 && zone[3] == ':') zone.erase(3, 1);
    if (zone.size() == 3) zone += "00";
    if (zone.size() != 5 || !AllDigits(std::string_view(zone).substr(1))) return minutes{0};
  } else {
    zone = ZoneNameOffset(zone);
  }
  const int hours = (zone[1] - '0') * 10 + (zone[2] - '0');
  const int mins = (zone[3] - '0') * 10 + (zone[4] - '0');
  if (hours > 23 || mins > 59) return minutes{0};
  const minutes offset{hours * 60 + mins};
  return zone[0] == '-' ? -offset : offset;
}

std::optional<MailDate> ParseDateHeader(std::string_view text) {
  std::string rest(text);
  const std::optional<WrittenTime> written = ParseDateText(rest);
  if (!written) return std::nullopt;
  const minutes offset = ZoneOffset(rest);
  const MailInstant instant{written->time_since_epoch() - offset};
  // The dates the reader writes are dd/mm/yyyy: an instant beyond the years
  // 1..9999 could not be written, and counts as no date, like an unreadable
  // header.
  constexpr MailInstant kFirst{std::chrono::sys_days{std::chrono::year{1} / 1 / 1}};
  constexpr MailInstant kEnd{std::chrono::sys_days{std::chrono::year{10000} / 1 / 1}};
  if (instant < kFirst || instant >= kEnd) return std::nullopt;
  return MailDate{instant, offset};
}

}  // namespace vellox
