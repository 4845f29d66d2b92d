/*
 * Checks the name order used to step between files, and the stepping itself. NameOrderLess
 * compares names without regard to case and reads runs of digits as numbers. NeighbourFile moves a
 * given number of places through the regular files of the same kind in one folder, and stops at
 * either end.
 */
#include "viewer/neighbour_files.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

TEST(NeighbourFiles, NameOrderReadsNumbersAndIgnoresCase) {
  const std::vector<std::string> ordered = {"Alpha.eml", "beta.eml", "mail 2.eml",
                                            "mail 10.eml", "mail 010x.eml", "Zeta.eml"};
  // Every pair is checked in both directions, so the diagonal also proves that no name is less
  // than itself.
  for (size_t i = 0; i < ordered.size(); ++i)
    for (size_t j = 0; j < ordered.size(); ++j)
      EXPECT_EQ(NameOrderLess(ordered[i], ordered[j]), i < j) << ordered[i] << " / " << ordered[j];
  // Names a reader sees as equal still have one order.
  EXPECT_NE(NameOrderLess("a.eml", "A.eml"), NameOrderLess("A.eml", "a.eml"));
  EXPECT_NE(NameOrderLess("m01.eml", "m1.eml"), NameOrderLess("m1.eml", "m01.eml"));
}

TEST(NeighbourFiles, StepsThroughTheFilesOfTheSameKind) {
  testing::TempDir dir;
  std::string root = dir.Path();
  root.pop_back();  // without its final "/"
  for (const char* name :
       {"b 10.eml", "b 9.EML", "a.eml", "b 9a.msg", "notes.txt", "page.htm", "page2.html"})
    std::ofstream(root + "/" + name) << "x";
  std::filesystem::create_directory(root + "/c.eml");  // a folder is no message

  EXPECT_EQ(NeighbourFile(root + "/a.eml", 1), root + "/b 9.EML");
  // Outlook items and MIME messages are stepped through together.
  EXPECT_EQ(NeighbourFile(root + "/b 9.EML", 1), root + "/b 9a.msg");
  EXPECT_EQ(NeighbourFile(root + "/b 9a.msg", 1), root + "/b 10.eml");
  EXPECT_EQ(NeighbourFile(root + "/b 10.eml", 1), std::nullopt);  // the last: no wrap
  // Three steps back from "b 10.eml" pass "b 9a.msg" and "b 9.EML" and land on "a.eml".
  EXPECT_EQ(NeighbourFile(root + "/b 10.eml", -3), root + "/a.eml");
  EXPECT_EQ(NeighbourFile(root + "/a.eml", -1), std::nullopt);
  EXPECT_EQ(NeighbourFile(root + "/page.htm", 1), root + "/page2.html");
  // notes.txt is the only .txt file here, so no step from it lands anywhere.
  EXPECT_EQ(NeighbourFile(root + "/notes.txt", 1), std::nullopt);
  EXPECT_EQ(NeighbourFile(root + "/gone.eml", 1), std::nullopt);
  EXPECT_EQ(NeighbourFile(root + "/missing-folder/a.eml", 1), std::nullopt);
}

}  // namespace
}  // namespace vellox
