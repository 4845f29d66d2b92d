#include "viewer/locked_append.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "support/csv_reader.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(AppendLinesLocked, AppendsWithoutTouchingWhatIsThere) {
  TempDir folder;
  const std::pair<std::string, std::string> cases[] = {
      {"", "new\r\n"},
      {"old\r\n", "old\r\nnew\r\n"},
      {"old\n", "old\nnew\r\n"},
      {"old", "old\r\nnew\r\n"},  // the new line starts on its own line
      {std::string("a\0b\n", 4), std::string("a\0b\nnew\r\n", 9)},
  };
  int n = 0;
  for (const auto& [before, after] : cases) {
    const std::string path = folder / ("f" + std::to_string(n++));
    if (!before.empty()) WriteFile(path, before);
    AppendLinesLocked(path, "new\r\n");
    EXPECT_EQ(ReadFile(path), after);
  }
}

TEST(AppendLinesLocked, CreatesMissingFoldersAndReportsFailures) {
  TempDir folder;
  AppendLinesLocked(folder / "a/b/c.csv", "x\r\n");
  EXPECT_EQ(ReadFile(folder / "a/b/c.csv"), "x\r\n");
  WriteFile(folder / "file", "");
  EXPECT_THROW(AppendLinesLocked(folder / "file/c.csv", "x\r\n"), std::system_error);
  EXPECT_THROW(AppendLinesLocked(folder.Path(), "x\r\n"), std::system_error);
}

// Several processes append many multi-line records to one file: each record
// must arrive whole and none may be lost.
TEST(AppendLinesLocked, ParallelProcessesLoseNothing) {
  TempDir folder;
  const std::string path = folder / "shared.csv";
  constexpr int kProcesses = 6;
  constexpr int kRecords = 150;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int r = 0; r < kRecords; ++r) {
        const std::string id = std::to_string(p) + "-" + std::to_string(r);
        try {
          AppendLinesLocked(path, "\"" + id + "\";\"first\r\nsecond " + std::string(500, 'x') +
                                      "\"\r\n");
        } catch (...) {
          _exit(1);
        }
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string text = ReadFile(path);
  const std::string tail = "\";\"first\r\nsecond " + std::string(500, 'x') + "\"\r\n";
  std::set<std::string> seen;
  size_t pos = 0;
  while (pos < text.size()) {
    ASSERT_EQ(text[pos], '"') << "record broken at byte " << pos;
    const size_t end = text.find('"', pos + 1);
    ASSERT_NE(end, std::string::npos);
    seen.insert(text.substr(pos + 1, end - pos - 1));
    ASSERT_EQ(text.compare(end, tail.size(), tail), 0) << "record broken at byte " << pos;
    pos = end + tail.size();
  }
  EXPECT_EQ(seen.size(), size_t{kProcesses * kRecords});
}

// A run killed while it writes a record leaves the start of it, here cut
// just after a line break inside the quoted body: the file even ends with a
// line break. The next run closes that record first, so its own record, and
// every one after it, reads back whole.
TEST(AppendCsvRecordLocked, RecordAfterAKilledRunReadsBackWhole) {
  TempDir folder;
  const std::string csv = folder / "o.csv";
  const std::string notes = folder / "root/";
  ASSERT_EQ(mkdir(notes.c_str(), 0700), 0);
  AppendCsvRecordLocked(csv, "\"first\";\"\"\r\n", notes);

  const std::string head = "\"killed\";\"";
  std::string body;  // quotes and line breaks, with one break ending at 64 KiB
  while (head.size() + body.size() < (1 << 16) - 200) body += "say \"\"hi\"\"\r\n";
  body += std::string((1 << 16) - head.size() - body.size() - 2, 'x') + "\r\n";
  body += "the rest of the body " + std::string(100000, 'y');
  const std::string killedRecord = head + body + "\"\r\n";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SetRecordPieceHookForTests([] { raise(SIGKILL); });
    AppendCsvRecordLocked(csv, killedRecord, notes);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  const std::string left = ReadFile(csv);
  ASSERT_TRUE(left.ends_with("xx\r\n")) << "the cut is not where this test wants it";

  AppendCsvRecordLocked(csv, "\"next\";\"a \"\"b\"\"\r\nc\"\r\n", notes);
  AppendCsvRecordLocked(csv, "\"last\";\"\"\r\n", notes);
  const testing::CsvRecords records = testing::ReadCsv(ReadFile(csv));
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0], (std::vector<std::string>{"first", ""}));
  EXPECT_EQ(records[1][0], "killed");
  EXPECT_EQ(records[2], (std::vector<std::string>{"next", "a \"b\"\r\nc"}));
  EXPECT_EQ(records[3], (std::vector<std::string>{"last", ""}));
  EXPECT_TRUE(testing::FolderEntries(notes).empty());  // no note outlives its append
}

}  // namespace
}  // namespace vellox
