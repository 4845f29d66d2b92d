#include "shared/file_size_text.h"

#include <sys/stat.h>

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace vellox {
namespace {

constexpr std::uint64_t kKibi = 1024;
constexpr std::uint64_t kMebi = 1024 * 1024;
constexpr int kSignificantDigits = 7;

// The user's LC_NUMERIC locale as the environment names it (LC_ALL, then
// LC_NUMERIC, then LANG), read without switching the process's own locale, so
// that number parsing elsewhere in the program stays in the C locale.
std::string DecimalSeparator(const std::string& fallback) {
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    name = std::getenv(variable);
    if (name != nullptr && name[0] != '\0') break;
    name = nullptr;
  }
  const bool neutral = name == nullptr || std::strcmp(name, "C") == 0 ||
                       std::strcmp(name, "POSIX") == 0 || std::strncmp(name, "C.", 2) == 0;
  if (neutral) return fallback;

  const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) return fallback;  // not installed: the default
  std::string separator = nl_langinfo_l(RADIXCHAR, user);
  freelocale(user);
  return separator.empty() ? fallback : separator;
}

// a / b rounded half away from zero, exactly.
std::uint64_t RoundedQuotient(std::uint64_t a, std::uint64_t b) {
  return a / b + ((a % b) * 2 >= b ? 1 : 0);
}

// Keeps at most kSignificantDigits digits of a whole number, the others become zeros.
std::uint64_t ToSignificant(std::uint64_t value) {
  std::uint64_t scale = 1;
  for (std::uint64_t v = value; v >= 10'000'000; v /= 10) scale *= 10;
  return scale == 1 ? value : RoundedQuotient(value, scale) * scale;
}

std::string WithValue(const std::string& pattern, std::string_view placeholder,
                      const std::string& value) {
  std::string out = pattern;
  const size_t at = out.find(placeholder);
  if (at != std::string::npos) out.replace(at, placeholder.size(), value);
  return out;
}

}  // namespace

std::string FormatFileSize(std::uint64_t size, const SizeUnits& units) {
  if (size == 1) return units.OneByte;
  if (size < kKibi) return WithValue(units.Bytes, "%d", std::to_string(size));
  // The choice of unit looks at the unrounded quotient: 1048576 bytes is
  // still "1024 ko", one byte more is "1,0 mo".
  if (size <= kKibi * kKibi)
    return WithValue(units.Kilo, "%s", std::to_string(RoundedQuotient(size, kKibi)));

  const std::uint64_t whole = size / kMebi;
  const std::uint64_t remainder = size % kMebi;
  const std::uint64_t tenths = whole * 10 + RoundedQuotient(remainder * 10, kMebi);
  const std::string number =
      tenths < 10'000'000 ? std::to_string(tenths / 10) + DecimalSeparator(units.Decimal) +
                                std::to_string(tenths % 10)
                          : std::to_string(ToSignificant(RoundedQuotient(size, kMebi)));
  return WithValue(units.Mega, "%s", number);
}

}  // namespace vellox
