#include "shared/work_root.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::TempDir;

std::string BaseName() { return std::string(kApplicationTitle) + "-" + std::to_string(geteuid()); }

TEST(WorkRoot, PrivateFolderNamedAfterTheUser) {
  TempDir temp;
  const std::string root = WorkRootIn(temp.Path());
  EXPECT_EQ(root, temp / (BaseName() + "/"));
  struct stat st {};
  ASSERT_EQ(lstat(root.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(WorkRootIn(temp.Path()), root);
}

// When the usual name is taken, the folder used in its place is found again
// by the next run instead of a new one being made each time.
TEST(WorkRoot, RefusedRootFallsBackToOneReusedPrivateFolder) {
  TempDir temp;
  temp.Write(BaseName(), "in the way");
  // Not private: never taken for an earlier fallback.
  const std::string open = temp / (BaseName() + "-Abc123");
  ASSERT_EQ(mkdir(open.c_str(), 0755), 0);
  ASSERT_EQ(chmod(open.c_str(), 0755), 0);

  const std::string first = WorkRootIn(temp.Path());
  ASSERT_EQ(first.rfind(temp / (BaseName() + "-"), 0), 0u) << first;
  EXPECT_NE(first, open + "/");
  EXPECT_EQ(WorkRootIn(temp.Path()), first);
  EXPECT_EQ(testing::FolderEntries(temp.Path()).size(), 3u);
}

}  // namespace
}  // namespace vellox
