/*
 * Tests for ShellFileOperation, which copies, moves, renames or deletes files and folders, given a
 * source, a destination and an operation code. The fourth argument chooses between replacing an
 * existing target (true) and taking a free " (n)" name (false), as the collision tests show. The
 * fifth argument is false in every call here. Each test builds a small tree in a temporary folder
 * and checks the files that result.
 */
#include "shared/shell_file_operation.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Each case must return false and touch nothing. The cases are an empty source, an empty
// destination for copy, move or rename, a destination equal to the source apart from case, and the
// codes 0 and 5.
TEST(ShellFileOperation, DoesNothingForEmptyOrEqualPathsOrUnknownOperations) {
  TempDir root;
  WriteFile(root / "a.txt", "a");
  const struct {
    std::string source, destination;
    int operation;
  } cases[] = {
      {"", root / "b.txt", FO_COPY},
      {"", "", FO_DELETE},
      {root / "a.txt", "", FO_COPY},
      {root / "a.txt", "", FO_MOVE},
      {root / "a.txt", "", FO_RENAME},
      {root / "a.txt", root / "A.TXT", FO_MOVE},  // equal ignoring case
      {root / "a.txt", root / "b.txt", 0},
      {root / "a.txt", root / "b.txt", 5},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ShellFileOperation(c.source, c.destination, c.operation, true, false))
        << c.source << " -> " << c.destination << " op " << c.operation;
  }
  EXPECT_EQ(ReadFile(root / "a.txt"), "a");
  EXPECT_FALSE(fs::exists(root / "b.txt"));
}

TEST(ShellFileOperation, CopiesAFoldersFilesIntoANewFolder) {
  TempDir root;
  fs::create_directories(root / "img/sub");
  WriteFile(root / "img/p1.png", "one");
  WriteFile(root / "img/noext", "two");
  WriteFile(root / "img/sub/p3.gif", "three");

  // A source ending in "*.*" copies everything in the folder into a destination folder that does
  // not exist yet. That includes a file with no extension and the subfolder.
  EXPECT_TRUE(ShellFileOperation(root / "img/*.*", root / "export/page_files/", FO_COPY, true, false));
  EXPECT_EQ(ReadFile(root / "export/page_files/p1.png"), "one");
  EXPECT_EQ(ReadFile(root / "export/page_files/noext"), "two");
  EXPECT_EQ(ReadFile(root / "export/page_files/sub/p3.gif"), "three");
  EXPECT_EQ(ReadFile(root / "img/p1.png"), "one");  // the source stays
}

TEST(ShellFileOperation, ReplaceOrRenameOnCollision) {
  TempDir root;
  fs::create_directories(root / "dest");
  WriteFile(root / "a.txt", "new");
  WriteFile(root / "dest/a.txt", "old");

  // With replace off, the existing dest/a.txt stays and the copies take the first free names, "a
  // (1).txt" and then "a (2).txt". A destination with or without a trailing slash names the same
  // folder.
  EXPECT_TRUE(ShellFileOperation(root / "a.txt", root / "dest", FO_COPY, false, false));
  EXPECT_TRUE(ShellFileOperation(root / "a.txt", root / "dest/", FO_COPY, false, false));
  EXPECT_EQ(ReadFile(root / "dest/a.txt"), "old");
  EXPECT_EQ(ReadFile(root / "dest/a (1).txt"), "new");
  EXPECT_EQ(ReadFile(root / "dest/a (2).txt"), "new");

  EXPECT_TRUE(ShellFileOperation(root / "a.txt", root / "dest", FO_COPY, true, false));
  EXPECT_EQ(ReadFile(root / "dest/a.txt"), "new");
}

TEST(ShellFileOperation, ReplacingNeverWritesThroughALinkAtTheTarget) {
  TempDir outside;
  WriteFile(outside / "victim.txt", "precious");
  TempDir root;
  fs::create_directories(root / "dest");
  WriteFile(root / "a.txt", "new");
  ASSERT_EQ(symlink((outside / "victim.txt").c_str(), (root / "dest/a.txt").c_str()), 0);

  // The link at the target is replaced by a regular file, so the file it pointed to outside keeps
  // its content.
  EXPECT_TRUE(ShellFileOperation(root / "a.txt", root / "dest", FO_COPY, true, false));
  EXPECT_EQ(ReadFile(outside / "victim.txt"), "precious");
  EXPECT_FALSE(fs::is_symlink(root / "dest/a.txt"));
  EXPECT_EQ(ReadFile(root / "dest/a.txt"), "new");
}

TEST(ShellFileOperation, MoveRenameAndDelete) {
  TempDir root;
  fs::create_directories(root / "tree/sub");
  WriteFile(root / "tree/sub/f", "f");
  WriteFile(root / "x.txt", "x");
  WriteFile(root / "y.txt", "y");

  EXPECT_TRUE(ShellFileOperation(root / "tree", root / "moved", FO_MOVE, true, false));
  EXPECT_FALSE(fs::exists(root / "tree"));
  EXPECT_EQ(ReadFile(root / "moved/sub/f"), "f");

  // A bare destination name is taken in the source's own folder.
  EXPECT_TRUE(ShellFileOperation(root / "x.txt", "z.txt", FO_RENAME, true, false));  // same folder
  EXPECT_EQ(ReadFile(root / "z.txt"), "x");
  // z.txt exists now, so a rename with replace off gives "z (1).txt" and leaves the older z.txt as
  // it was.
  EXPECT_TRUE(ShellFileOperation(root / "y.txt", root / "z.txt", FO_RENAME, false, false));
  EXPECT_EQ(ReadFile(root / "z.txt"), "x");
  EXPECT_EQ(ReadFile(root / "z (1).txt"), "y");

  EXPECT_TRUE(ShellFileOperation(root / "moved", "", FO_DELETE, false, false));
  EXPECT_FALSE(fs::exists(root / "moved"));
  // A missing source makes the operation fail.
  EXPECT_FALSE(ShellFileOperation(root / "missing", root / "m2", FO_COPY, true, false));
}

TEST(ShellFileOperation, RefusesToCopyAFolderIntoItself) {
  TempDir root;
  fs::create_directories(root / "a");
  WriteFile(root / "a/f", "f");
  // Copying a folder into its own subfolder, or onto itself, is refused before anything is
  // created.
  EXPECT_FALSE(ShellFileOperation(root / "a", root / "a/inner", FO_COPY, true, false));
  EXPECT_FALSE(ShellFileOperation(root / "a", root / "a", FO_COPY, true, false));
  EXPECT_FALSE(fs::exists(root / "a/inner"));
}

}  // namespace
}  // namespace vellox
