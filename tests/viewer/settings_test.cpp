/*
 * Tests where the settings file is looked for and how LoadSettings and SaveSettings carry
 * ViewerState fields to and from it. LoadSettings gives defaults when the file is absent, matches
 * section and key names whatever their case, and sets a work root only when none was given.
 * SaveSettings creates missing folders and fails without a sound.
 */
#include "viewer/settings.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "shared/work_root.h"

namespace vellox {
namespace {

using testing::ReadFile;
using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFile;

// XDG_CONFIG_HOME points into the temporary folder so the fallback path is known; once the
// program's name plus .ini exists, that file wins.
TEST(SettingsFileName, BesideTheProgramWhenPresentElseConfigFolder) {
  TempDir folder;
  const ScopedEnv config("XDG_CONFIG_HOME", folder / "config");
  const std::string program = folder / "vellox";
  EXPECT_EQ(SettingsFileName(program), folder / "config/Vellox/vellox.ini");
  WriteFile(program + ".ini", "");
  EXPECT_EQ(SettingsFileName(program), program + ".ini");
}

TEST(Settings, MissingFileGivesDefaultsAndTheWorkRoot) {
  TempDir folder;
  ViewerState state;
  state.SettingsFile = folder / "none.ini";
  LoadSettings(state);
  EXPECT_TRUE(state.LinksDisabled);
  EXPECT_EQ(state.Language, "");
  EXPECT_FALSE(state.RemoteContentAllowed);
  // With no WorkRoot given, loading fills in the user's work root, whose path holds the
  // application title.
  EXPECT_EQ(state.WorkRoot, UserWorkRoot());
  EXPECT_NE(state.WorkRoot.find(kApplicationTitle), std::string::npos);
}

TEST(Settings, ReadsValuesAndKeepsAGivenWorkRoot) {
  TempDir folder;
  ViewerState state;
  state.SettingsFile = folder / "v.ini";
  state.WorkRoot = "/elsewhere/";
  struct Case {
    const char* text;
    bool links;
    const char* lang;
    bool remote;
  };
  // The cases cover lower-case names, 7 read as true for links, and "oui" leaving both flags as in
  // the defaults. Language comes back empty whenever its key is absent, even after an earlier load
  // set it.
  for (const Case& c :
       {Case{"[general]\ndesactiverhyperliens=0\nLang=English\ncontenudistant=1\n", false,
             "English", true},
        Case{"[General]\nDesactiverHyperliens=7\nContenuDistant=0\n", true, "", false},
        Case{"[General]\nDesactiverHyperliens=oui\nContenuDistant=oui\n", true, "", false}}) {
    WriteFile(state.SettingsFile, c.text);
    LoadSettings(state);
    EXPECT_EQ(state.LinksDisabled, c.links) << c.text;
    EXPECT_EQ(state.Language, c.lang) << c.text;
    EXPECT_EQ(state.RemoteContentAllowed, c.remote) << c.text;
  }
  // WorkRoot was set before any load, so none of the three loads replaced it.
  EXPECT_EQ(state.WorkRoot, "/elsewhere/");
}

TEST(Settings, SaveCreatesFoldersAndRoundTrips) {
  TempDir folder;
  ViewerState saved;
  saved.SettingsFile = folder / "a/b/vellox.ini";
  saved.LinksDisabled = false;
  saved.Language = "Deutsch";
  saved.RemoteContentAllowed = true;
  SaveSettings(saved);
  ViewerState loaded;
  loaded.SettingsFile = saved.SettingsFile;
  LoadSettings(loaded);
  EXPECT_FALSE(loaded.LinksDisabled);
  EXPECT_EQ(loaded.Language, "Deutsch");
  EXPECT_TRUE(loaded.RemoteContentAllowed);
  // The file keeps the French key name and writes false as 0.
  EXPECT_NE(ReadFile(saved.SettingsFile).find("DesactiverHyperliens=0"), std::string::npos);
}

// /proc allows no new folders, so the save fails. The test asks only that the failure is swallowed
// and that a later load falls back to defaults.
TEST(Settings, SaveIntoAnUnwritablePlaceIsSilent) {
  ViewerState state;
  state.SettingsFile = "/proc/vellox-none/v.ini";
  SaveSettings(state);  // must neither throw nor crash
  LoadSettings(state);
  EXPECT_TRUE(state.LinksDisabled);
}

}  // namespace
}  // namespace vellox
