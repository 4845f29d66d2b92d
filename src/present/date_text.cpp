#include "present/date_text.h"

#include <locale.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vellox {
namespace {

struct LocaleFree {
  void operator()(locale_t locale) const { freelocale(locale); }
};
using UniqueLocale = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleFree>;

// The user's LC_TIME locale, read without switching the process's own
// locale; null for the C or POSIX locale or one that is not installed.
UniqueLocale UserTimeLocale() {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    name = std::getenv(variable);
    if (name != nullptr && name[0] != '\0') break;
    name = nullptr;
  }
  if (name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
      std::strncmp(name, "C.", 2) == 0)
    return nullptr;
  return UniqueLocale(newlocale(LC_TIME_MASK, name, static_cast<locale_t>(nullptr)));
}

std::string FrenchDefault(const DateTimeParts& p, bool withTime) {
  char text[32];
  if (withTime)
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", p.Day, p.Month, p.Year,
                  p.Hour, p.Minute, p.Second);
  else
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", p.Day, p.Month, p.Year);
  return text;
}

}  // namespace

std::string DateText(DateTime value) {
  DateTimeParts p;
  if (!DecodeDateTime(value, p)) return {};
  const bool withTime = p.Hour != 0 || p.Minute != 0 || p.Second != 0 || p.Millisecond != 0;

  const UniqueLocale locale = UserTimeLocale();
  if (!locale) return FrenchDefault(p, withTime);
  struct tm tm {};
  tm.tm_year = p.Year - 1900;
  tm.tm_mon = p.Month - 1;
  tm.tm_mday = p.Day;
  tm.tm_hour = p.Hour;
  tm.tm_min = p.Minute;
  tm.tm_sec = p.Second;
  tm.tm_isdst = -1;
  char text[128];
  const size_t n = strftime_l(text, sizeof text, withTime ? "%x %X" : "%x", &tm, locale.get());
  return n == 0 ? FrenchDefault(p, withTime) : std::string(text, n);
}

}  // namespace vellox
