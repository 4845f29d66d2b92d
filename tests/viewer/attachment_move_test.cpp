#include "viewer/attachment_move.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <string>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::FolderEntries;
using testing::ReadFile;
using testing::TempDir;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// A file held in memory lands where a moved one would: under its name, else
// the next free number, never over a file that is there, with the mode of a
// moved file.
TEST(WriteAttachment, TakesTheNameAMoveWouldHaveTaken) {
  TempDir work;
  TempDir folder;
  { std::ofstream(folder / "a.txt") << "there before"; }
  FreeNumbers numbers;
  const MovedAttachment first = WriteAttachment("one", "a.txt", folder.Path(), numbers);
  EXPECT_TRUE(first.Moved);
  EXPECT_EQ(first.Target, folder / "a (1).txt");

  // A file moved from the work folder continues the same numbering.
  { std::ofstream(work / "a.txt") << "two"; }
  const MovedAttachment second = MoveAttachment(work / "a.txt", folder.Path(), numbers);
  EXPECT_EQ(second.Target, folder / "a (2).txt");
  const MovedAttachment third = WriteAttachment("three", "a.txt", folder.Path(), numbers);
  EXPECT_EQ(third.Target, folder / "a (3).txt");

  EXPECT_EQ(ReadFile(folder / "a.txt"), "there before");
  EXPECT_EQ(ReadFile(folder / "a (1).txt"), "one");
  EXPECT_EQ(ReadFile(folder / "a (3).txt"), "three");
  EXPECT_EQ(ModeOf(folder / "a (1).txt"), ModeOf(folder / "a (2).txt"));
}

TEST(WriteAttachment, ANameThatIsNoEntryOrAMissingFolderWritesNothing) {
  TempDir folder;
  FreeNumbers numbers;
  for (const char* name : {"", ".", ".."}) {
    const MovedAttachment moved = WriteAttachment("x", name, folder.Path(), numbers);
    EXPECT_FALSE(moved.Moved) << name;
    EXPECT_FALSE(moved.Error.empty()) << name;
  }
  const MovedAttachment missing = WriteAttachment("x", "a.txt", folder / "gone/", numbers);
  EXPECT_FALSE(missing.Moved);
  EXPECT_EQ(missing.Target, folder / "gone/a.txt");
  EXPECT_FALSE(missing.Error.empty());
  EXPECT_TRUE(FolderEntries(folder.Path()).empty());
}

}  // namespace
}  // namespace vellox
