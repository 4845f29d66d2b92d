#pragma once
// Dotted four-part program versions ("1.2.3.4") as the updater compares them.

#include <cstdint>
#include <string_view>

namespace vellox {

struct VersionNumber {
  std::uint32_t First = 0;
  std::uint32_t Second = 0;
  std::uint32_t Third = 0;
  std::uint32_t Fourth = 0;
};

// Reads up to four "."-separated integers into First, Second, Third, Fourth.
// Stops silently at the first part that is not an integer; numbers that get
// no part keep their previous value, so "2.10" over 0.0.0.0 gives 2.10.0.0.
void ParseVersion(std::string_view text, VersionNumber& version);

// -1, 0 or 1 as a is lower than, equal to or higher than b.
int CompareVersions(const VersionNumber& a, const VersionNumber& b);

}  // namespace vellox
