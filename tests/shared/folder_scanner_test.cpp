/*
 * Checks FolderScanner's walk through its callbacks: OnStart and OnFinish bracket it, and in each
 * folder the files matching each ';'-separated pattern are reported pattern by pattern, then each
 * subfolder is reported and walked depth first. The tests cover case-insensitive matching, the
 * depth limit, the non-recursive mode, links with and without following them, the ProcessMessages
 * hook with a nested Execute, and handlers that delete files. Recorder installs all four handlers
 * and logs each report relative to the root.
 */
#include "shared/folder_scanner.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFile;

// Each report as "F <path relative to the root>" or "D <path>"; "begin" and
// "end" for the walk's two notifications.
class Recorder {
 public:
  // Overwrites all four handlers on the scanner, so tests that install their own call Execute
  // directly rather than Run.
  Recorder(FolderScanner& scanner, const std::string& root) : root_(root) {
    scanner.OnStart = [this](FolderScanner&) { log.push_back("begin"); };
    scanner.OnFinish = [this](FolderScanner&) { log.push_back("end"); };
    scanner.OnFile = [this](FolderScanner&, const std::string& nom) { log.push_back("F " + Rel(nom)); };
    scanner.OnFolder = [this](FolderScanner&, const std::string& nom) { log.push_back("D " + Rel(nom)); };
  }
  std::vector<std::string> log;

 private:
  std::string Rel(const std::string& path) const {
    // rfind from position 0 is a prefix test; a path outside the root is marked so any mismatch
    // shows in the log.
    return path.rfind(root_ + "/", 0) == 0 ? path.substr(root_.size() + 1) : "OUTSIDE " + path;
  }
  std::string root_;
};

// root: a.txt b.log c.TXT  sub/{d.txt, deeper/e.txt}
class FolderScannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "sub/deeper");
    for (const char* name : {"a.txt", "b.log", "c.TXT", "sub/d.txt", "sub/deeper/e.txt"})
      WriteFile(root_ / name, name);
    scanner_.Folder = RootPath();
  }

  std::string RootPath() const {  // the folder as a user names it, no final "/"
    // TempDir's path ends with a separator, which this drops.
    return root_.Path().substr(0, root_.Path().size() - 1);
  }

  // Reports of one folder come in file-system order: the expectations below
  // are sorted within each run of file reports of the same pattern.
  std::vector<std::string> Run() {
    Recorder recorder(scanner_, RootPath());
    scanner_.Execute();
    return recorder.log;
  }

  TempDir root_;
  FolderScanner scanner_;
};

TEST_F(FolderScannerTest, PatternAfterPatternThenSubFoldersDepthFirst) {
  scanner_.Filter = "*.txt;*.log";
  const std::vector<std::string> log = Run();
  // Entries 1 and 2 are the *.txt run in file-system order, hence the sort.
  std::vector<std::string> firstRun(log.begin() + 1, log.begin() + 3);
  std::sort(firstRun.begin(), firstRun.end());
  EXPECT_EQ(firstRun, (std::vector<std::string>{"F a.txt", "F c.TXT"}));  // case ignored
  // The *.log run follows, then each subfolder is reported before its own files are.
  EXPECT_EQ(std::vector<std::string>(log.begin() + 3, log.end()),
            (std::vector<std::string>{"F b.log", "D sub", "F sub/d.txt", "D sub/deeper",
                                      "F sub/deeper/e.txt", "end"}));
  EXPECT_EQ(log.front(), "begin");
}

TEST_F(FolderScannerTest, DepthLimitStillReportsTheSubFoldersAtTheLimit) {
  scanner_.Filter = "*.log";
  scanner_.MaxDepth = 0;
  EXPECT_EQ(Run(), (std::vector<std::string>{"begin", "F b.log", "D sub", "end"}));

  scanner_.Filter = "*.txt";
  // Depth counts from the start folder, so MaxDepth 1 from sub still reaches deeper.
  scanner_.MaxDepth = 1;
  scanner_.Folder = root_ / "sub/";  // a final "/" gives no doubled separator
  EXPECT_EQ(Run(), (std::vector<std::string>{"begin", "F sub/d.txt", "D sub/deeper",
                                             "F sub/deeper/e.txt", "end"}));
}

TEST_F(FolderScannerTest, NotRecursiveOnlyTheStartFolderIsWalked) {
  scanner_.Filter = "b*";
  scanner_.Recursive = false;
  // Non-recursive gives the same log as depth 0 here: sub is reported but not entered.
  EXPECT_EQ(Run(), (std::vector<std::string>{"begin", "F b.log", "D sub", "end"}));
}

TEST_F(FolderScannerTest, EmptyFilterReportsNoFileButEverySubFolder) {
  scanner_.Filter = "";
  EXPECT_EQ(Run(), (std::vector<std::string>{"begin", "D sub", "D sub/deeper", "end"}));
}

TEST_F(FolderScannerTest, AFileMatchingTwoPatternsIsReportedTwiceAndBracketsAreLiteral) {
  WriteFile(root_ / "[x].log", "");
  scanner_.Filter = "b.*;?.log;[x].log";
  scanner_.Recursive = false;
  // b.log matches both the first and second patterns and is reported once per pattern.
  EXPECT_EQ(Run(), (std::vector<std::string>{"begin", "F b.log", "F b.log", "F [x].log", "D sub", "end"}));
}

TEST_F(FolderScannerTest, MissingFolderGivesOnlyTheNotifications) {
  scanner_.Folder = root_ / "missing";
  EXPECT_EQ(Run(), (std::vector<std::string>{"begin", "end"}));
}

TEST_F(FolderScannerTest, ALinkLoopEndsAndALinkedFolderIsWalkedOnce) {
  ASSERT_EQ(symlink("..", (root_ / "sub/up").c_str()), 0);
  scanner_.Filter = "e.txt";
  // The link up leads back to the root; e.txt is still reported once, and the link itself appears
  // as a folder.
  scanner_.MaxDepth = -1;
  const std::vector<std::string> log = Run();
  EXPECT_EQ(std::count(log.begin(), log.end(), "F sub/deeper/e.txt"), 1);
  EXPECT_NE(std::find(log.begin(), log.end(), "D sub/up"), log.end());
}

TEST_F(FolderScannerTest, WithoutFollowingLinksNoLinkIsReportedOrWalked) {
  ASSERT_EQ(symlink("..", (root_ / "sub/up").c_str()), 0);
  ASSERT_EQ(symlink("a.txt", (root_ / "link.txt").c_str()), 0);
  ASSERT_EQ(symlink("missing", (root_ / "dangling.txt").c_str()), 0);
  scanner_.Filter = "*.txt";
  scanner_.MaxDepth = -1;
  scanner_.FollowLinks = false;
  std::vector<std::string> log = Run();
  // The whole log is sorted, as only which entries appear is checked: no link, dangling or not, is
  // reported.
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"D sub", "D sub/deeper", "F a.txt", "F c.TXT",
                                           "F sub/d.txt", "F sub/deeper/e.txt", "begin", "end"}));
}

TEST_F(FolderScannerTest, PumpsAfterEachEntryAndIgnoresANestedExecute) {
  scanner_.Filter = "*.*";
  int pumps = 0;
  int nestedFiles = 0;
  scanner_.ProcessMessages = [&] {
    ++pumps;
    scanner_.Execute();  // a handler re-entered by a user action
  };
  scanner_.OnFile = [&](FolderScanner&, const std::string&) { ++nestedFiles; };
  // The nested call returns without walking, so OnFile sees the five files once each.
  scanner_.Execute();
  // Once per entry matching the pattern, folders included (root 4, sub 2,
  // deeper 1), and once after each sub-folder's walk (2).
  EXPECT_EQ(pumps, 4 + 2 + 1 + 2);
  EXPECT_EQ(nestedFiles, 5);
}

TEST_F(FolderScannerTest, HandlersMayDeleteFilesOfTheFolderBeingWalked) {
  scanner_.Filter = "*.*";
  scanner_.Recursive = false;
  std::vector<std::string> seen;
  scanner_.OnFile = [&](FolderScanner&, const std::string& nom) {
    seen.push_back(nom);
    // Removing the just-reported file does not stop the walk: all three root files are still seen.
    fs::remove(nom);
  };
  scanner_.Execute();
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_FALSE(fs::exists(root_ / "a.txt"));
}

}  // namespace
}  // namespace vellox
