#include "mail/date_header.h"

#include <climits>
#include <optional>

#include "mail/date_names.h"
#include "mail/local_time_zone.h"
#include "shared/text_util.h"

namespace vellox {

namespace {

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

enum class Meridiem { None, Am, Pm };

Meridiem MeridiemOf(std::string_view word) {
  if (SameText(word, "AM")) return Meridiem::Am;
  if (SameText(word, "PM")) return Meridiem::Pm;
  return Meridiem::None;
}

// Reads the time at the start of rest, when there is one, and adds it to
// value. The time is one word: "10:20:30", "10.20.30" or "10:20", possibly
// with AM or PM attached or as the next word. Its separator is taken from
// the word itself, so a "." further on (in a comment) changes nothing, and
// whatever follows the AM or PM (the zone) stays in rest.
bool ReadTime(std::string& rest, DateTime& value) {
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
  DateTime time = 0;
  if (!TryEncodeTime(hour, minute, second, millisecond, time)) return false;
  value += time;
  rest = after;
  return true;
}

bool ParseRfcDate(std::string& s, DateTime& value) {
  // A leading day name, with or without a blank after its comma.
  if (s.size() >= 3 && DayFromName(std::string_view(s).substr(0, 3)) != 0) {
    if (s.size() >= 5 && s[3] == ',' && s[4] != ' ') s.insert(s.begin() + 4, ' ');
    Fetch(s, ' ');
    LeftTrim(s);
  }

  // "1-Jan-2001" separates day, month and year with dashes, the other forms
  // with blanks.
  const std::size_t dash = s.find('-');
  const std::size_t blank = s.find(' ');
  const char separator =
      dash != std::string::npos && dash > 0 && blank != std::string::npos && dash < blank ? '-'
                                                                                          : ' ';
  int day = 1;
  int month = 0;
  if (MonthFromName(std::string_view(s).substr(0, s.find(separator))) != 0) {
    month = MonthFromName(Fetch(s, separator));
    LeftTrim(s);
    day = ReadIntegerOr(Fetch(s, separator), 1);
    LeftTrim(s);
  } else {
    day = ReadIntegerOr(Fetch(s, separator), 1);
    LeftTrim(s);
    month = MonthFromName(Fetch(s, separator));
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
    if (!ReadInteger(year_text, year)) return false;
  }
  if (AllDigits(year_text) && year_text.size() == 2) year += year <= 49 ? 2000 : 1900;
  if (AllDigits(year_text) && year_text.size() == 3) year += 1900;

  DateTime date = 0;
  if (!TryEncodeDate(year, month, day, date)) return false;
  LeftTrim(s);
  if (!ReadTime(s, date)) return false;
  LeftTrim(s);
  value = date;
  return true;
}

}  // namespace

bool ParseIsoDateText(std::string& text, DateTime& value) {
  value = kNoDate;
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

  if (!digits(1, 4)) return false;
  const int year = number(1, 4);
  int month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
  std::size_t next = 5;
  if (length >= 5) {
    if (at(5) != '-' || !digits(6, 2)) return false;
    month = number(6, 2);
    next = 8;
  }
  if (length >= 8) {
    if (at(8) != '-' || !digits(9, 2)) return false;
    day = number(9, 2);
    next = 11;
  }
  if (length >= 11) {
    if (at(11) != 'T' || !digits(12, 2) || at(14) != ':' || !digits(15, 2)) return false;
    hour = number(12, 2);
    minute = number(15, 2);
    next = 17;
    if (length < 17) return false;  // a time without its zone
    if (at(17) == ':') {
      if (!digits(18, 2)) return false;
      second = number(18, 2);
      next = 20;
      if (length < 20) return false;
      if (at(20) == '.') {
        std::size_t end = 21;
        while (end <= length && IsDigit(at(end))) ++end;
        if (end > length || end == 21) return false;
        // A decimal fraction of a second: ".5" is 500 ms, digits past the
        // millisecond are dropped.
        for (std::size_t pos = 21; pos < 24; ++pos)
          millisecond = millisecond * 10 + (pos < end ? at(pos) - '0' : 0);
        next = end;
      }
    }
  }
  DateTime date = 0;
  DateTime time = 0;
  if (!TryEncodeDate(year, month, day, date) ||
      !TryEncodeTime(hour, minute, second, millisecond, time))
    return false;
  value = date + time;
  text.erase(0, next - 1);
  return true;
}

bool ParseDateText(std::string& text, DateTime& value) {
  value = kNoDate;
  std::string s(Trim(text));
  // Folded header lines leave tabs between the words.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  if (s.empty()) return false;

  DateTime parsed = kNoDate;
  if (!ParseIsoDateText(s, parsed) && !ParseRfcDate(s, parsed)) return false;
  LeftTrim(s);
  text = s;
  value = parsed;
  return true;
}

DateTime ZoneOffsetDays(std::string_view text) {
  text = Trim(text);
  std::size_t word_end = 0;
  while (word_end < text.size() && static_cast<unsigned char>(text[word_end]) > 0x20) ++word_end;
  std::string zone(text.substr(0, word_end));
  if (zone.empty()) return 0;

  if (zone[0] == '+' || zone[0] == '-') {
    if (zone.size() == 6 && zone[3] == ':') zone.erase(3, 1);
    if (zone.size() == 3) zone += "00";
    if (zone.size() != 5 || !AllDigits(std::string_view(zone).substr(1))) return 0;
  } else {
    zone = ZoneNameOffset(zone);
  }
  const int hours = (zone[1] - '0') * 10 + (zone[2] - '0');
  const int minutes = (zone[3] - '0') * 10 + (zone[4] - '0');
  if (hours > 23 || minutes > 59) return 0;
  const double offset = (hours * 60 + minutes) / kMinutesPerDay;
  return zone[0] == '-' ? -offset : offset;
}

DateTime DateHeaderToLocal(std::string_view text) {
  std::string rest(text);
  DateTime written = kNoDate;
  if (!ParseDateText(rest, written)) return kNoDate;
  const DateTime utc = written - ZoneOffsetDays(rest);
  const std::optional<DateTime> offset = LocalUtcOffsetAt(utc);
  if (!offset) return kNoDate;
  const DateTime local = utc + *offset;
  DateTimeParts parts;
  return DecodeDateTime(local, parts) ? local : kNoDate;
}

}  // namespace vellox
