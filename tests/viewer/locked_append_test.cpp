#include "viewer/locked_append.h"

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(CrLfLineEnds, EveryKindOfBreakBecomesCrLf) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},           {"a", "a"},           {"a\nb", "a\r\nb"},
      {"a\rb", "a\r\nb"}, {"a\r\nb", "a\r\nb"}, {"\n\r", "\r\n\r\n"},
      {"\r\r\n", "\r\n\r\n"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(CrLfLineEnds(in), out) << in;
}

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

}  // namespace
}  // namespace vellox
