/*
 * Tests for the registry helpers, which keep string values per title in Vellox/registry.ini under
 * the XDG config folder, in a section named Software\<title>. The fixture points XDG_CONFIG_HOME
 * at a fresh temporary folder for each test.
 */
#include "shared/registry_store.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "shared/ini_file.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ReadFile;
using testing::ScopedEnv;
using testing::TempDir;

class RegistryStore : public ::testing::Test {
 protected:
  TempDir config_;
  // Declared after config_, so it is built once the folder exists and restores the variable before
  // the folder is removed.
  ScopedEnv xdg_{"XDG_CONFIG_HOME", config_.Path()};
};

// Reading a missing value saves the file with an empty section, as the exact file text shows.
TEST_F(RegistryStore, ReadingAMissingKeyCreatesItEmpty) {
  EXPECT_EQ(ReadRegistryString("Vellox", "Merci"), "");
  const std::string file = config_ / "Vellox/registry.ini";
  EXPECT_EQ(RegistryFileName("Vellox"), file);
  EXPECT_EQ(ReadFile(file), "[Software\\Vellox]\n");
}

TEST_F(RegistryStore, WrittenValuesReadBackUnderTheTitlesSection) {
  WriteRegistryString("Vellox", "A propos", "20240131120000123");
  WriteRegistryString("Vellox", "Merci", "20240101000000000");
  WriteRegistryString("Autre", "Merci", "x");
  WriteRegistryString("Vellox", "merci", "20250101000000000");  // names ignore case

  EXPECT_EQ(ReadRegistryString("Vellox", "A propos"), "20240131120000123");
  EXPECT_EQ(ReadRegistryString("Vellox", "MERCI"), "20250101000000000");
  EXPECT_EQ(ReadRegistryString("Autre", "Merci"), "x");
  EXPECT_EQ(ReadRegistryString("Vellox", "Missing"), "");
  IniFile ini(config_ / "Vellox/registry.ini");
  EXPECT_EQ(ini.ReadString("Software\\Vellox", "A propos"), "20240131120000123");
}

// Each of these titles cannot name a folder of its own. For each one the write is dropped, the
// read gives an empty string and no file name is returned, so the config folder stays empty.
TEST_F(RegistryStore, TitlesThatCannotNameAFolderAreNeverUsedAsPaths) {
  for (const char* title : {"", ".", "..", "../escape", "a/b"}) {
    WriteRegistryString(title, "Merci", "x");
    EXPECT_EQ(ReadRegistryString(title, "Merci"), "") << title;
    EXPECT_EQ(RegistryFileName(title), "") << title;
  }
  EXPECT_TRUE(std::filesystem::is_empty(config_.Path()));
}

TEST_F(RegistryStore, AValueThatWouldBreakTheFileIsNotWritten) {
  // The newline in the value would forge a second key. The whole write is refused, so not even
  // Merci is stored.
  WriteRegistryString("Vellox", "Merci", "1\n[Software\\Vellox]\nA propos=forged");
  EXPECT_EQ(ReadRegistryString("Vellox", "A propos"), "");
  EXPECT_EQ(ReadRegistryString("Vellox", "Merci"), "");
}

}  // namespace
}  // namespace vellox
