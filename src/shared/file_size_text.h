#pragma once

#include <cstdint>
#include <string>

namespace vellox {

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

// A file under 1 KiB in bytes ("312 octets": "0 ko" would tell nothing of
// it), "12 ko" up to 1024 KiB, else "1,5 mo" (one decimal), rounded half away
// from zero, in the words of `units`; the decimal separator is the user's
// LC_NUMERIC locale's (from the environment), or in the C or POSIX locale, or
// one that is not installed, units.Decimal.
std::string FormatFileSize(std::uint64_t size, const SizeUnits& units = {});

}  // namespace vellox
