/*
 * Looks up the names a Date header uses in fixed tables: day names by position, short month names
 * in several languages, full English month names, and zone abbreviations mapped to offset text.
 * Month names are folded to upper case first, including accented Latin letters, so one upper-case
 * table serves every spelling. Each lookup is a linear scan that yields 0, or "-0000" for zones,
 * when nothing matches.
 */
#include "mail/date_names.h"

#include <array>

#include "shared/text_util.h"

namespace vellox {

namespace {

// "É" takes two bytes in UTF-8 plus the terminator, so this holds only when literals are stored as
// UTF-8, the byte form the folded input is compared in.
static_assert(sizeof("É") == 3, "the month names are UTF-8 literals");

// Sunday comes first, so a name's index plus one gives SUN = 1 through SAT = 7.
constexpr std::array<std::string_view, 7> kDayNames = {"SUN", "MON", "TUE", "WED",
                                                       "THU", "FRI", "SAT"};

struct MonthName {
  std::string_view name;
  int month;
};

// English, Spanish, German, Dutch, French, Italian, Scandinavian and
// Slovenian forms. "AVG" is the Slovenian avgust (August).
constexpr MonthName kMonthNames[] = {
    {"JAN", 1},  {"ENO", 1},  {"JANV", 1},  {"FEB", 2},  {"FBRO", 2},  {"FÉV", 2},
    {"FÉVR", 2}, {"MAR", 3},  {"MRZ", 3},   {"MZO", 3},  {"MRT", 3},   {"MARS", 3},
    {"APR", 4},  {"AB", 4},   {"AVR", 4},   {"MAY", 5},  {"MAI", 5},   {"MEI", 5},
    {"MAJ", 5},  {"JUN", 6},  {"JUNE", 6},  {"JUIN", 6}, {"JUL", 7},   {"JULY", 7},
    {"JUIL", 7}, {"JUI", 7},  {"AUG", 8},   {"AGTO", 8}, {"AOÛ", 8},   {"AOÛT", 8},
    {"AVG", 8},  {"SEP", 9},  {"SEPT", 9},  {"SBRE", 9}, {"OCT", 10},  {"OKT", 10},
    {"OBRE", 10}, {"NOV", 11}, {"NBRE", 11}, {"DEC", 12}, {"DEZ", 12},  {"DBRE", 12},
    {"DÉC", 12},
};

// US mailers write the month in full, as in "April 03, 2002 5:56 AM".
constexpr std::array<std::string_view, 12> kFullMonthNames = {
    "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
    "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// The offset is kept as text in the same form a header writes it, so the caller can parse both
// with one reader.
struct ZoneName {
  std::string_view name;
  std::string_view offset;
};

// Military letters: A..M (no J) east from +0100, N..Y west from -0100, Z = UTC.
constexpr ZoneName kZoneNames[] = {
    {"Y", "-1200"},     {"X", "-1100"},     {"HAST", "-1000"},  {"W", "-1000"},
    {"AKST", "-0900"},  {"HADT", "-0900"},  {"HNY", "-0900"},   {"V", "-0900"},
    {"AKDT", "-0800"},  {"HAY", "-0800"},   {"HNP", "-0800"},   {"PST", "-0800"},
    {"U", "-0800"},     {"HAP", "-0700"},   {"HNR", "-0700"},   {"MST", "-0700"},
    {"PDT", "-0700"},   {"T", "-0700"},     {"CST", "-0600"},   {"HAR", "-0600"},
    {"HNC", "-0600"},   {"MDT", "-0600"},   {"S", "-0600"},     {"CDT", "-0500"},
    {"EST", "-0500"},   {"HAC", "-0500"},   {"HNE", "-0500"},   {"R", "-0500"},
    {"AST", "-0400"},   {"EDT", "-0400"},   {"HAE", "-0400"},   {"HNA", "-0400"},
    {"Q", "-0400"},     {"HNT", "-0330"},   {"NST", "-0330"},   {"ADT", "-0300"},
    {"HAA", "-0300"},   {"P", "-0300"},     {"HAT", "-0230"},   {"NDT", "-0230"},
    {"O", "-0200"},     {"N", "-0100"},     {"GMT", "+0000"},   {"UT", "+0000"},
    {"UTC", "+0000"},   {"WET", "+0000"},   {"Z", "+0000"},     {"A", "+0100"},
    {"BST", "+0100"},   {"CET", "+0100"},   {"IST", "+0100"},   {"MEZ", "+0100"},
    {"WEDT", "+0100"},  {"WEST", "+0100"},  {"B", "+0200"},     {"CEDT", "+0200"},
    {"CEST", "+0200"},  {"EET", "+0200"},   {"MESZ", "+0200"},  {"C", "+0300"},
    {"EEDT", "+0300"},  {"EEST", "+0300"},  {"MEHSZ", "+0300"}, {"MSK", "+0300"},
    {"D", "+0400"},     {"MSD", "+0400"},   {"E", "+0500"},     {"F", "+0600"},
    {"CXT", "+0700"},   {"G", "+0700"},     {"AWST", "+0800"},  {"H", "+0800"},
    {"AWDT", "+0900"},  {"I", "+0900"},     {"WDT", "+0900"},   {"WST", "+0900"},
    {"ACST", "+0930"},  {"AEST", "+1000"},  {"K", "+1000"},     {"ACDT", "+1030"},
    {"AEDT", "+1100"},  {"L", "+1100"},     {"NFT", "+1130"},   {"M", "+1200"},
};
// Adding or removing an entry fails to compile until this count is changed to match.
static_assert(std::size(kZoneNames) == 84);

// Upper case of ASCII letters and of the Latin-1 letters written in UTF-8
// as C3 A0..BE (à..þ, except the division sign), which is what the accented
// month names need.
std::string FoldLatinUpper(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = AsciiUpper(out[i]);
    // A C3 lead byte starts a two-byte letter in the à..þ block; subtracting 0x20 from the second
    // byte gives its capital. For example "é" (C3 A9) becomes "É" (C3 89). ÷ (C3 B7) has no
    // capital and is left alone.
    if (out[i] == '\xC3' && i + 1 < out.size()) {
      const auto next = static_cast<unsigned char>(out[i + 1]);
      if (next >= 0xA0 && next <= 0xBE && next != 0xB7) out[i + 1] = static_cast<char>(next - 0x20);
      // This skips the continuation byte so that it is never folded as ASCII on the next pass.
      ++i;
    }
  }
  return out;
}

}  // namespace

int DayFromName(std::string_view name) {
  for (std::size_t i = 0; i < kDayNames.size(); ++i)
    if (SameText(name, kDayNames[i])) return static_cast<int>(i) + 1;
  return 0;
}

int MonthFromName(std::string_view name) {
  // The longest table entries ("FÉVR", "AOÛT") are five bytes, so longer text cannot match. The
  // check avoids copying it to fold.
  if (name.empty() || name.size() > 8) return 0;
  const std::string folded = FoldLatinUpper(name);
  for (const MonthName& entry : kMonthNames)
    if (folded == entry.name) return entry.month;
  return 0;
}

int MonthFromFullName(std::string_view name) {
  for (std::size_t i = 0; i < kFullMonthNames.size(); ++i)
    if (SameText(name, kFullMonthNames[i])) return static_cast<int>(i) + 1;
  return 0;
}

std::string ZoneNameOffset(std::string_view name) {
  for (const ZoneName& entry : kZoneNames)
    if (SameText(name, entry.name)) return std::string(entry.offset);
  // This is a zero offset like "+0000", but the minus sign sets an unknown name apart from the
  // real UTC names GMT, UT, UTC, WET and Z.
  return "-0000";
}

}  // namespace vellox
