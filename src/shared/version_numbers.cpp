#include "shared/version_numbers.h"

#include <charconv>
#include <optional>

namespace vellox {
namespace {

// One part as a 32-bit signed integer, decimal or hexadecimal ("$1F", "0x1F");
// a negative number keeps its two's-complement bits, as the version numbers
// are unsigned. Anything else, including an empty part, is not an integer.
std::optional<std::uint32_t> ReadPart(std::string_view part) {
  bool negative = false;
  if (!part.empty() && (part.front() == '-' || part.front() == '+')) {
    negative = part.front() == '-';
    part.remove_prefix(1);
  }
  int base = 10;
  if (!part.empty() && part.front() == '$') {
    base = 16;
    part.remove_prefix(1);
  } else if (part.size() > 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    base = 16;
    part.remove_prefix(2);
  }
  if (part.empty()) return std::nullopt;

  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value, base);
  if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;

  // Decimal parts must fit a signed 32-bit number; hexadecimal ones may use all 32 bits.
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  if (value > limit) return std::nullopt;
  const auto bits = static_cast<std::uint32_t>(value);
  return negative ? static_cast<std::uint32_t>(0u - bits) : bits;
}

}  // namespace

void ParseVersion(std::string_view text, VersionNumber& version) {
  std::uint32_t* numbers[] = {&version.First, &version.Second, &version.Third, &version.Fourth};
  for (std::uint32_t* number : numbers) {
    const size_t dot = text.find('.');
    const std::optional<std::uint32_t> value = ReadPart(text.substr(0, dot));
    if (!value) return;
    *number = *value;
    if (dot == std::string_view::npos) return;
    text.remove_prefix(dot + 1);
  }
}

int CompareVersions(const VersionNumber& a, const VersionNumber& b) {
  const std::uint32_t left[] = {a.First, a.Second, a.Third, a.Fourth};
  const std::uint32_t right[] = {b.First, b.Second, b.Third, b.Fourth};
  for (int i = 0; i < 4; ++i) {
    if (left[i] < right[i]) return -1;
    if (left[i] > right[i]) return 1;
  }
  return 0;
}

}  // namespace vellox
