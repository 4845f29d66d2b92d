#include "viewer/work_folder.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::TempDir;
using testing::WriteFile;

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::chrono::system_clock::time_point At(long long millisSinceEpoch) {
  return std::chrono::system_clock::time_point(std::chrono::milliseconds(millisSinceEpoch));
}

TEST(WorkFolder, StampIsLocalTimeWithMilliseconds) {
  const testing::ScopedEnv tz("TZ", "Europe/Paris");
  tzset();
  // 2024-03-05 07:08:09.045 UTC is 08:08:09 in Paris (winter time).
  EXPECT_EQ(WorkFolderStamp(At(1709622489045)), "240305080809045");
}

TEST(WorkFolder, TwoOpensInTheSameMillisecondGetTheirOwnFolders) {
  TempDir root;
  const std::string rootPath = root / "deep/Vellox/";
  const auto when = At(1709622489045);
  const std::string first = CreateWorkFolder(rootPath, when);
  const std::string second = CreateWorkFolder(rootPath, when);
  EXPECT_EQ(first.substr(0, rootPath.size()), rootPath);
  EXPECT_EQ(first.back(), '/');
  EXPECT_NE(first, second);
  EXPECT_TRUE(IsFolder(first));
  EXPECT_TRUE(IsFolder(second));
}

TEST(WorkFolder, CreateFailsLoudlyWhereNothingCanBeMade) {
  EXPECT_THROW(CreateWorkFolder("/proc/vellox-none/", std::chrono::system_clock::now()),
               std::system_error);
}

TEST(WorkFolder, RemovedOnlyWhenThePathHoldsTheTitle) {
  TempDir root;
  const std::string ours = CreateWorkFolder(root / "Vellox-1/", At(0));
  WriteFile(ours + "attachment.pdf", "x");
  const std::string foreign = CreateWorkFolder(root / "other/", At(0));

  EXPECT_FALSE(RemoveWorkFolder(foreign, "Vellox"));
  EXPECT_TRUE(IsFolder(foreign));
  EXPECT_FALSE(RemoveWorkFolder(ours, "Lettres"));  // the title changed since
  EXPECT_TRUE(IsFolder(ours));
  EXPECT_FALSE(RemoveWorkFolder("", "Vellox"));
  EXPECT_FALSE(RemoveWorkFolder(root / "Vellox-none/", "Vellox"));
  EXPECT_TRUE(RemoveWorkFolder(ours, "Vellox"));
  EXPECT_FALSE(IsFolder(ours));
}

}  // namespace
}  // namespace vellox
