/*
 * Tests for finding the temporary folder and the per-user folders from TMPDIR, HOME and the XDG
 * variables. ScopedEnv sets each variable for one case and restores it at the end of the loop
 * body.
 */
#include "shared/special_folders.h"

#include <optional>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ScopedEnv;

// TMPDIR is used only when it is an absolute path to an existing folder. Unset, empty, relative,
// missing, or naming a regular file, it gives /tmp/. The result ends in exactly one slash either
// way.
TEST(SpecialFolders, TempDirectoryIsAnExistingAbsoluteTmpdirOrTmpWithAFinalSlash) {
  const struct {
    std::optional<std::string> tmpdir;
    const char* expected;
  } cases[] = {
      {std::nullopt, "/tmp/"},
      {"", "/tmp/"},
      {"/var/tmp", "/var/tmp/"},
      {"/var/tmp/", "/var/tmp/"},
      {"relative/tmp", "/tmp/"},
      {"/vellox-no-such-folder", "/tmp/"},
      {"/etc/hostname", "/tmp/"},
  };
  for (const auto& c : cases) {
    ScopedEnv tmpdir("TMPDIR", c.tmpdir);
    EXPECT_EQ(GetTempDirectory(), c.expected) << c.tmpdir.value_or("(unset)");
  }
}

// An absolute XDG_CONFIG_HOME is used without its trailing slash. Otherwise the result is HOME
// plus .config, and HOME's own trailing slash is not doubled.
TEST(SpecialFolders, ApplicationDataFollowsXdgConfigHomeElseHome) {
  ScopedEnv home("HOME", "/home/ada/");
  const struct {
    std::optional<std::string> xdg;
    const char* expected;
  } cases[] = {
      {"/srv/config", "/srv/config"},
      {"/srv/config/", "/srv/config"},
      {std::nullopt, "/home/ada/.config"},
      {"relative", "/home/ada/.config"},  // ignored, as the XDG rules ask
  };
  for (const auto& c : cases) {
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA), c.expected) << c.xdg.value_or("(unset)");
  }
}

TEST(SpecialFolders, OtherFoldersAndUnknownNumbers) {
  ScopedEnv home("HOME", "/home/ada");
  ScopedEnv data("XDG_DATA_HOME", std::nullopt);
  // With XDG_DATA_HOME unset, local application data is HOME/.local/share. An unknown folder
  // number gives an empty string.
  EXPECT_EQ(GetSpecialFolder(CSIDL_LOCAL_APPDATA), "/home/ada/.local/share");
  EXPECT_EQ(GetSpecialFolder(CSIDL_PROFILE), "/home/ada");
  EXPECT_EQ(GetSpecialFolder(0x7777), "");
}

// With HOME unset, the home folder comes from the password database. A home of "/" gives
// "/.config" rather than "//.config".
TEST(SpecialFolders, WithoutHomeThePasswordDatabaseGivesTheHomeFolder) {
  ScopedEnv home("HOME", std::nullopt);
  ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
  const std::string profile = GetSpecialFolder(CSIDL_PROFILE);
  if (profile.empty()) GTEST_SKIP() << "this user has no home folder in the password database";
  EXPECT_EQ(profile.front(), '/');
  EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA), (profile == "/" ? "" : profile) + "/.config");
}

}  // namespace
}  // namespace vellox
