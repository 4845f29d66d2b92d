#pragma once

#include <cstdint>
#include <string>

namespace vellox {

// "12 ko" up to 1024 KiB, else "1,5 mo" (one decimal), rounded half away from
// zero, with the decimal separator of the user's LC_NUMERIC locale (from the
// environment); in the C or POSIX locale, or one that is not installed, the
// application's default, a decimal comma.
std::string FormatFileSize(std::uint64_t size);

// The words of a size in the interface's language: OneByte as it stands (the
// singular), "%d" in Bytes for the count, "%s" in Kilo and Mega for the number; Decimal is the separator
// used when the user's locale names none (the C or POSIX locale).
struct SizeUnits {
  std::string OneByte = "1 octet";
  std::string Bytes = "%d octets";
  std::string Kilo = "%s ko";
  std::string Mega = "%s mo";
  std::string Decimal = ",";
};

// As above, in those words, and a file under 1 KiB in bytes ("312 octets"),
// since "0 ko" tells nothing of it.
std::string FormatFileSize(std::uint64_t size, const SizeUnits& units);


}  // namespace vellox
