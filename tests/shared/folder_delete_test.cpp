/*
 * Checks DeleteFolder on a tree with nested folders, a read-only file, a hidden file and links to
 * an outside folder, to a file and to nowhere: the tree goes and the targets stay. A path naming a
 * link with a final slash removes the link itself, and a single file is deleted. A missing path,
 * an empty path or an entry that cannot be removed make it return false.
 */
#include "shared/folder_delete.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFile;

TEST(DeleteFolder, RemovesATreeWithoutFollowingItsLinks) {
  TempDir outside;
  WriteFile(outside / "keep.txt", "precious");
  TempDir root;
  const std::string work = root / "Vellox240101120000000";
  fs::create_directories(work + "/img/deep/er");
  WriteFile(work + "/a.pdf", "pdf");
  WriteFile(work + "/img/deep/er/b.png", "png");
  WriteFile(work + "/.hidden", "h");
  chmod((work + "/a.pdf").c_str(), 0400);  // read-only files go too
  ASSERT_EQ(symlink(outside.Path().c_str(), (work + "/img/to-outside").c_str()), 0);
  ASSERT_EQ(symlink((outside / "keep.txt").c_str(), (work + "/file-link").c_str()), 0);
  ASSERT_EQ(symlink("/nonexistent/target", (work + "/dangling").c_str()), 0);

  EXPECT_TRUE(DeleteFolder(work));
  // symlink_status checks the path itself, so a left-behind link would still count as existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(work)));
  EXPECT_EQ(testing::ReadFile(outside / "keep.txt"), "precious");
}

TEST(DeleteFolder, ALinkNamedWithAFinalSlashIsRemovedAsALink) {
  TempDir outside;
  WriteFile(outside / "keep.txt", "precious");
  TempDir root;
  const std::string link = root / "link";
  ASSERT_EQ(symlink(outside.Path().c_str(), link.c_str()), 0);

  EXPECT_TRUE(DeleteFolder(link + "/"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

TEST(DeleteFolder, DeletesASingleFileAndFailsForNothing) {
  TempDir root;
  WriteFile(root / "f.txt", "x");
  EXPECT_TRUE(DeleteFolder(root / "f.txt"));
  EXPECT_FALSE(fs::exists(root / "f.txt"));
  EXPECT_FALSE(DeleteFolder(root / "missing"));
  EXPECT_FALSE(DeleteFolder(""));
}

TEST(DeleteFolder, ReportsFailureWhenSomethingInsideCannotBeRemoved) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
  TempDir root;
  fs::create_directories(root / "w/locked");
  WriteFile(root / "w/locked/f", "x");
  // Without write permission on locked its file cannot be unlinked; permission is restored
  // afterwards so the temporary folder can be cleaned up.
  chmod((root / "w/locked").c_str(), 0500);
  EXPECT_FALSE(DeleteFolder(root / "w"));
  chmod((root / "w/locked").c_str(), 0700);
}

}  // namespace
}  // namespace vellox
