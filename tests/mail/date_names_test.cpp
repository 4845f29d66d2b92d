/*
 * Tests the name tables of mail dates. Day abbreviations map to 1 through 7 and month
 * abbreviations from several languages map to 1 through 12, with case ignored even for accented
 * UTF-8 letters. Full English month names go through a separate, stricter function. Zone names
 * become "+hhmm" or "-hhmm" offset text. An unknown name gives 0, or "-0000" for zones.
 */
#include "mail/date_names.h"

#include <gtest/gtest.h>

namespace vellox {
namespace {

TEST(DateNames, DayNames) {
  // The count starts at Sunday as 1 and ends at Saturday as 7. A full day name, a name from
  // another language or an empty text gives 0.
  EXPECT_EQ(DayFromName("SUN"), 1);
  EXPECT_EQ(DayFromName("mon"), 2);
  EXPECT_EQ(DayFromName("Sat"), 7);
  EXPECT_EQ(DayFromName("Monday"), 0);
  EXPECT_EQ(DayFromName("LUN"), 0);
  EXPECT_EQ(DayFromName(""), 0);
}

TEST(DateNames, MonthNamesIgnoreCaseOfAccentedLettersToo) {
  struct Case {
    const char* name;
    int month;
  };
  // Each failing expectation prints the input name, so one bad entry in the table can be found.
  for (const Case c : {Case{"JAN", 1}, Case{"jan", 1}, Case{"Janv", 1}, Case{"ENO", 1},
                       Case{"FÉV", 2}, Case{"fév", 2}, Case{"Févr", 2}, Case{"fÉvR", 2},
                       Case{"Mrz", 3}, Case{"mars", 3}, Case{"ab", 4}, Case{"MAJ", 5},
                       Case{"juin", 6}, Case{"Juil", 7}, Case{"AOÛ", 8}, Case{"août", 8},
                       Case{"Sept", 9}, Case{"okt", 10}, Case{"nbre", 11}, Case{"déc", 12},
                       Case{"DEZ", 12},
                       // Slovenian avgust is August.
                       Case{"avg", 8},
                       // Not names of the table: unaccented forms, windows-1252
                       // bytes, longer words, prefixes and the empty text.
                       Case{"FEV", 0}, Case{"F\xC9V", 0}, Case{"January", 0}, Case{"JA", 0},
                       Case{"", 0}, Case{"\xC3", 0}})
    EXPECT_EQ(MonthFromName(c.name), c.month) << c.name;
}

TEST(DateNames, FullEnglishMonthNames) {
  struct Case {
    const char* name;
    int month;
  };
  // Only whole English names match, in any case. A name with a letter missing or added gives 0.
  for (const Case c : {Case{"January", 1}, Case{"FEBRUARY", 2}, Case{"may", 5},
                       Case{"September", 9}, Case{"December", 12},
                       // Short forms belong to MonthFromName; other languages
                       // and longer or shorter words are not names.
                       Case{"Jan", 0}, Case{"Sept", 0}, Case{"Janvier", 0}, Case{"Januar", 0},
                       Case{"Septembers", 0}, Case{"Decembe", 0}, Case{"", 0}})
    EXPECT_EQ(MonthFromFullName(c.name), c.month) << c.name;
}

TEST(DateNames, ZoneNamesGiveTheirOffsetText) {
  EXPECT_EQ(ZoneNameOffset("GMT"), "+0000");
  EXPECT_EQ(ZoneNameOffset("est"), "-0500");
  EXPECT_EQ(ZoneNameOffset("CEST"), "+0200");
  EXPECT_EQ(ZoneNameOffset("NST"), "-0330");
  EXPECT_EQ(ZoneNameOffset("NFT"), "+1130");
  // A single letter is a military zone, with case ignored: letters up to "M" run east from +0100
  // to +1200, and "N" to "Y" run west from -0100 to -1200.
  EXPECT_EQ(ZoneNameOffset("a"), "+0100");
  EXPECT_EQ(ZoneNameOffset("M"), "+1200");
  EXPECT_EQ(ZoneNameOffset("N"), "-0100");
  EXPECT_EQ(ZoneNameOffset("Y"), "-1200");
  EXPECT_EQ(ZoneNameOffset("J"), "-0000");  // no J among the military letters
  // An unknown or empty name gives "-0000", which differs from the "+0000" that GMT gives.
  EXPECT_EQ(ZoneNameOffset("XYZ"), "-0000");
  EXPECT_EQ(ZoneNameOffset(""), "-0000");
}

}  // namespace
}  // namespace vellox
