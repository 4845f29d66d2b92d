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
  EXPECT_TRUE(state.FDesactiverHyperliens);
  EXPECT_EQ(state.FLang, "");
  EXPECT_EQ(state.FWorkRoot, UserWorkRoot());
  EXPECT_NE(state.FWorkRoot.find(kApplicationTitle), std::string::npos);
}

TEST(Settings, ReadsValuesAndKeepsAGivenWorkRoot) {
  TempDir folder;
  ViewerState state;
  state.SettingsFile = folder / "v.ini";
  state.FWorkRoot = "/elsewhere/";
  struct Case {
    const char* text;
    bool links;
    const char* lang;
  };
  for (const Case& c : {Case{"[general]\ndesactiverhyperliens=0\nLang=English\n", false, "English"},
                        Case{"[General]\nDesactiverHyperliens=7\n", true, ""},
                        Case{"[General]\nDesactiverHyperliens=oui\n", true, ""}}) {
    WriteFile(state.SettingsFile, c.text);
    LoadSettings(state);
    EXPECT_EQ(state.FDesactiverHyperliens, c.links) << c.text;
    EXPECT_EQ(state.FLang, c.lang) << c.text;
  }
  EXPECT_EQ(state.FWorkRoot, "/elsewhere/");
}

TEST(Settings, SaveCreatesFoldersAndRoundTrips) {
  TempDir folder;
  ViewerState saved;
  saved.SettingsFile = folder / "a/b/vellox.ini";
  saved.FDesactiverHyperliens = false;
  saved.FLang = "Deutsch";
  SaveSettings(saved);
  ViewerState loaded;
  loaded.SettingsFile = saved.SettingsFile;
  LoadSettings(loaded);
  EXPECT_FALSE(loaded.FDesactiverHyperliens);
  EXPECT_EQ(loaded.FLang, "Deutsch");
  EXPECT_NE(ReadFile(saved.SettingsFile).find("DesactiverHyperliens=0"), std::string::npos);
}

TEST(Settings, SaveIntoAnUnwritablePlaceIsSilent) {
  ViewerState state;
  state.SettingsFile = "/proc/vellox-none/v.ini";
  SaveSettings(state);  // must neither throw nor crash
  LoadSettings(state);
  EXPECT_TRUE(state.FDesactiverHyperliens);
}

}  // namespace
}  // namespace vellox
