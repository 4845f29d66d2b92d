/*
 * Tests the per-run work folders: the timestamp name, unique folders within one millisecond, an
 * exception where the root cannot be made, removal allowed only when the path holds the title, and
 * the sweep of folders left by killed runs. The last test forks a child that creates a folder,
 * sends its path down a pipe and kills itself. The parent then checks that the next
 * CreateWorkFolder removes only that folder.
 */
#include "viewer/work_folder.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Any stat error counts as not a folder, so a missing path gives false.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::chrono::system_clock::time_point At(long long millisSinceEpoch) {
  return std::chrono::system_clock::time_point(std::chrono::milliseconds(millisSinceEpoch));
}

TEST(WorkFolder, StampIsLocalTimeWithMilliseconds) {
  const testing::ScopedEnv tz("TZ", "Europe/Paris");
  // tzset makes the C library reread TZ after ScopedEnv changed it; without it, local time could
  // still use the old zone. The stamp is yyMMddHHmmss plus three millisecond digits.
  tzset();
  // 2024-03-05 07:08:09.045 UTC is 08:08:09 in Paris (winter time).
  EXPECT_EQ(WorkFolderStamp(At(1709622489045)), "240305080809045");
}

// Equal times give equal stamps, so the second folder must differ by something else; both still
// lie under the root and end in a slash.
TEST(WorkFolder, TwoOpensInTheSameMillisecondGetTheirOwnFolders) {
  TempDir root;
  const std::string rootPath = root / "deep/Vellox/";
  const auto when = At(1709622489045);
  const WorkFolder first = CreateWorkFolder(rootPath, when);
  const WorkFolder second = CreateWorkFolder(rootPath, when);
  EXPECT_EQ(first.Path().substr(0, rootPath.size()), rootPath);
  EXPECT_EQ(first.Path().back(), '/');
  EXPECT_NE(first.Path(), second.Path());
  EXPECT_TRUE(IsFolder(first.Path()));
  EXPECT_TRUE(IsFolder(second.Path()));
}

// The failure surfaces as std::system_error, not as a path to a folder that does not exist.
TEST(WorkFolder, CreateFailsLoudlyWhereNothingCanBeMade) {
  EXPECT_THROW(CreateWorkFolder("/proc/vellox-none/", std::chrono::system_clock::now()),
               std::system_error);
}

TEST(WorkFolder, RemovedOnlyWhenThePathHoldsTheTitle) {
  TempDir root;
  const WorkFolder ours = CreateWorkFolder(root / "Vellox-1/", At(0));
  WriteFile(ours.Path() + "attachment.pdf", "x");
  const WorkFolder foreign = CreateWorkFolder(root / "other/", At(0));

  // The check is on the path text: foreign lacks Vellox and ours lacks Lettres, so both stay. An
  // empty path and an absent folder also give false.
  EXPECT_FALSE(RemoveWorkFolder(foreign.Path(), "Vellox"));
  EXPECT_TRUE(IsFolder(foreign.Path()));
  EXPECT_FALSE(RemoveWorkFolder(ours.Path(), "Lettres"));  // the title changed since
  EXPECT_TRUE(IsFolder(ours.Path()));
  EXPECT_FALSE(RemoveWorkFolder("", "Vellox"));
  EXPECT_FALSE(RemoveWorkFolder(root / "Vellox-none/", "Vellox"));
  // The folder goes even with a file inside it.
  EXPECT_TRUE(RemoveWorkFolder(ours.Path(), "Vellox"));
  EXPECT_FALSE(IsFolder(ours.Path()));
}

// A run killed at work leaves its folder; the next run removes it, and
// leaves alone the folders of runs still at work and what is not a work
// folder.
TEST(WorkFolder, FoldersOfKilledRunsAreRemovedByTheNextRun) {
  TempDir root;
  const std::string rootPath = root / "Vellox-1/";
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child dies by SIGKILL, so no destructor or exit cleanup runs and its folder stays on disk.
  if (child == 0) {
    const WorkFolder folder = CreateWorkFolder(rootPath, At(1000));
    WriteFile(folder.Path() + "Qvex00000001.tmp", "data");
    const std::string path = folder.Path();
    if (write(pipeFds[1], path.data(), path.size()) != static_cast<ssize_t>(path.size())) _exit(1);
    raise(SIGKILL);
  }
  // With the parent's write end closed, read returns end-of-file if the child dies before writing.
  close(pipeFds[1]);
  char buffer[4096];
  const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GT(got, 0);
  const std::string killed(buffer, static_cast<size_t>(got));
  ASSERT_TRUE(IsFolder(killed));

  // alive belongs to this still-running process, so it stands for a run at work.
  const WorkFolder alive = CreateWorkFolder(rootPath, At(2000));
  WriteFile(rootPath + "notes.txt", "not a work folder");
  std::filesystem::create_directories(rootPath + "keep");
  // A folder of a program that did not lock its folders may be in use.
  std::filesystem::create_directories(rootPath + "700101010004000");
  // Creating next sweeps the root: only the killed child's folder goes, while the live folder, a
  // plain file, a folder without a stamp name and the stamp-named folder made by hand all stay.
  const WorkFolder next = CreateWorkFolder(rootPath, At(3000));
  EXPECT_FALSE(IsFolder(killed));
  EXPECT_TRUE(IsFolder(alive.Path()));
  EXPECT_TRUE(IsFolder(rootPath + "keep"));
  EXPECT_TRUE(IsFolder(rootPath + "700101010004000"));
  EXPECT_EQ(testing::ReadFile(rootPath + "notes.txt"), "not a work folder");
}

}  // namespace
}  // namespace vellox
