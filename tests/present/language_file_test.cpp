/*
 * Tests how the program finds and reads its language file and fills the interface texts.
 * ChooseLanguageFile picks a `.lng` path from a home folder, LanguageHome picks that home, and
 * ReadLanguageFile or LoadLanguage turn a file into InterfaceStrings that start from built-in
 * French texts. Section names and empty values are handled loosely, escapes are rewritten, and
 * windows-1252 bytes are converted. WithNumber and WithName fill one placeholder each without
 * printf-style formatting.
 */
#include "present/language_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Even when a language and an abbreviation are asked for, a home with no file leaves every text at
// its French default.
TEST(LanguageFileTest, NoFileAnywhereGivesTheFrenchDefaults) {
  TempDir home;
  const InterfaceStrings strings = LoadLanguage(home.Path(), "deutsch", "DEU");
  EXPECT_EQ(strings[UiText::Title], "Vellox");
  EXPECT_EQ(strings[UiText::From], "De");
  EXPECT_EQ(strings[UiText::Bcc], "Copie cachée à");
  EXPECT_EQ(strings[UiText::ReplaceQuestion], "Voulez-vous le remplacer\u00A0?");
  EXPECT_EQ(strings[UiText::SettingsLanguage], "Langue");
}

struct ChoiceCase {
  const char* name;
  std::vector<std::string> files;  // under the home folder
  const char* language;
  const char* abbreviation;
  // An empty string means no candidate should be found, and the test then expects an empty result.
  const char* chosen;  // "" for none
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class LanguageChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(LanguageChoiceTest, ChoosesTheFirstCandidateThatExists) {
  const ChoiceCase& c = GetParam();
  TempDir home;
  // The Lang folder is always made, so the cases differ only in which files exist; WriteFile also
  // creates deeper folders such as Lang/other.
  mkdir((home / "Lang").c_str(), 0700);
  for (const std::string& file : c.files) WriteFile(home / file, "[Main]\n");
  // Drops the path's last character, its trailing separator, so the function gets the folder name
  // alone.
  const std::string chosen = ChooseLanguageFile(home.Path().substr(0, home.Path().size() - 1),
                                                c.language, c.abbreviation);
  EXPECT_EQ(chosen, *c.chosen ? home / c.chosen : "");
}

// The search order shown here is Lang/<language>, then Lang/<abbreviation>, then Lang/eng, and
// only then the same names in the folder itself. Names are compared without regard to case,
// accented capitals included, and a match found only in a deeper folder does not count.
INSTANTIATE_TEST_SUITE_P(
    SearchOrder, LanguageChoiceTest,
    ::testing::Values(
        ChoiceCase{"LanguageFirst", {"Lang/deutsch.lng", "Lang/deu.lng", "Lang/eng.lng"},
                   "deutsch", "DEU", "Lang/deutsch.lng"},
        ChoiceCase{"ThenAbbreviation", {"Lang/deu.lng", "Lang/eng.lng"}, "deutsch", "DEU",
                   "Lang/deu.lng"},
        ChoiceCase{"ThenEnglish", {"Lang/eng.lng", "fra.lng"}, "deutsch", "FRA", "Lang/eng.lng"},
        ChoiceCase{"LangFolderBeforeProgramFolder", {"deutsch.lng", "Lang/eng.lng"}, "deutsch",
                   "DEU", "Lang/eng.lng"},
        ChoiceCase{"ProgramFolderWhenLangHasNone", {"deu.lng", "eng.lng"}, "deutsch", "DEU",
                   "deu.lng"},
        ChoiceCase{"EmptyLanguageGoesToTheAbbreviation", {"Lang/fra.lng", "Lang/eng.lng"}, "",
                   "FRA", "Lang/fra.lng"},
        ChoiceCase{"NamesIgnoreCase", {"Lang/Deutsch.LNG", "Lang/eng.lng"}, "deutsch", "DEU",
                   "Lang/Deutsch.LNG"},
        ChoiceCase{"AbbreviationIgnoresCase", {"Lang/FRA.lng"}, "", "FRA", "Lang/FRA.lng"},
        ChoiceCase{"AccentedCapitalIgnoresCase", {"Lang/Français.lng"}, "français", "",
                   "Lang/Français.lng"},
        ChoiceCase{"AFolderIsNotAFile", {"Lang/eng.lng"}, "sub", "", "Lang/eng.lng"},
        ChoiceCase{"NothingFound", {"Lang/other/deutsch.lng"}, "deutsch", "DEU", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// Section names match without regard to case, so [main] and [ABOUT] are read and [Other] is
// skipped. Each "\n" in a value becomes a newline and "\N" stays as written. "Version\\n" in the
// file keeps its first backslash and turns the following "\n" into a newline.
TEST(LanguageFileTest, FileTextsMixWithDefaults) {
  TempDir dir;
  const std::string file = dir.Write("x.lng",
                                     "[main]\r\n"
                                     "00002=From\r\n"
                                     "00004=\r\n"  // empty: the default stays
                                     "00006=%d attachment(s)\r\n"
                                     "00018=Line 1\\nLine 2\\N\r\n"
                                     "[ABOUT]\r\n"
                                     "00002=Version\\\\n\r\n"
                                     "[Other]\r\n00003=ignored\r\n");
  const InterfaceStrings strings = ReadLanguageFile(file);
  EXPECT_EQ(strings[UiText::From], "From");
  EXPECT_EQ(strings[UiText::To], "Pour");
  EXPECT_EQ(strings[UiText::Subject], "Objet");
  EXPECT_EQ(strings[UiText::AttachmentCount], "%d attachment(s)");
  EXPECT_EQ(strings[UiText::SaveAllFolderPrompt], "Line 1\nLine 2\\N");
  EXPECT_EQ(strings[UiText::AboutVersion], "Version\\\n");
  EXPECT_EQ(strings[UiText::SettingsOk], "OK");
}

// A file that is not valid UTF-8 is decoded as windows-1252, so byte E8 is read as "è".
TEST(LanguageFileTest, Windows1252FileIsReadAsSuch) {
  TempDir dir;
  // "Paramètres" and "Général" in windows-1252: not valid UTF-8.
  const std::string file = dir.Write("old.lng", "[Param]\n00001=Param\xE8tres\n00004=G\xE9n\xE9ral\n");
  const InterfaceStrings strings = ReadLanguageFile(file);
  EXPECT_EQ(strings[UiText::SettingsCaption], "Paramètres");
  EXPECT_EQ(strings[UiText::SettingsGeneral], "Général");
}

// Each index below kUiTextCount is checked, so a text added to the built-in table without an entry
// in both shipped files fails here.
TEST(LanguageFileTest, ShippedFilesCoverEveryText) {
  const InterfaceStrings french = ReadLanguageFile(VELLOX_DATA "/Lang/fra.lng");
  const InterfaceStrings english = ReadLanguageFile(VELLOX_DATA "/Lang/eng.lng");
  const InterfaceStrings defaults;
  for (size_t i = 0; i < kUiTextCount; ++i) {
    const auto text = static_cast<UiText>(i);
    // The French file is the built-in table written out.
    EXPECT_EQ(french[text], defaults[text]) << i;
    // Only the title and a few words are the same in English.
    if (defaults[text] != "Vellox" && defaults[text] != "Date" && defaults[text] != "Source" &&
        defaults[text] != "Version" && defaults[text] != "OK") {
      EXPECT_NE(english[text], defaults[text]) << i;
    }
  }
}

// Without a Lang subfolder the shared folder is returned; once Lang exists, the program's own
// folder is returned.
TEST(LanguageFileTest, LanguageHomeIsBesideTheProgramOnlyWithALangFolder) {
  TempDir program;
  const std::string folder = program.Path().substr(0, program.Path().size() - 1);
  EXPECT_EQ(LanguageHome(folder, "/usr/share/vellox"), "/usr/share/vellox");
  mkdir((program / "Lang").c_str(), 0700);
  EXPECT_EQ(LanguageHome(folder, "/usr/share/vellox"), folder);
}

// Only the first %d is replaced and other % sequences are kept. A name that itself contains %d is
// inserted as it stands.
TEST(InterfaceStringsTest, PlaceholdersAreReplacedOnceAndNeverFormatted) {
  EXPECT_EQ(WithNumber("%d fichier(s) joint(s)", 3), "3 fichier(s) joint(s)");
  EXPECT_EQ(WithNumber("%s %n %d %d", 2), "%s %n 2 %d");
  EXPECT_EQ(WithName("%s existe déjà.", "a%d.txt"), "a%d.txt existe déjà.");
  EXPECT_EQ(WithName("no placeholder", "x"), "no placeholder");
}

}  // namespace
}  // namespace vellox
