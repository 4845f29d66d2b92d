#include "present/media_type_table.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::TempDir;

struct LookupCase {
  const char* mediaType;
  const char* extension;
};

TEST(MediaTypeTableTest, BuiltInPairsGiveTheFirstExtensionOfAType) {
  const MediaTypeTable table = BuildMediaTypeTable("/nonexistent/mime.types");
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(table.front().Extension, ".nml");
  EXPECT_EQ(table.back().Extension, ".mht");
  const LookupCase cases[] = {
      {"image/jpeg", ".jpg"},
      {"IMAGE/JPEG", ".jpg"},
      {"text/html", ".htm"},
      {"image/x-png", ".png"},
      {"image/png", ""},
      {"application/x-zip-compressed", ".zip"},
      {"application/pdf; x-unix-mode=0644", ".pdf"},
      {"application/unheard-of", ""},
      {"", ""},
  };
  for (const LookupCase& c : cases)
    EXPECT_EQ(ExtensionForMediaType(table, c.mediaType), c.extension) << c.mediaType;
}

// A listed extension takes the file's type where it stands; new ones come
// after the built-in pairs, so they never displace an earlier first choice.
TEST(MediaTypeTableTest, SystemFileIsMergedIntoTheBuiltInList) {
  TempDir dir;
  const std::string path = dir.Write("mime.types",
                                     "# comment line\n"
                                     "image/png\t\tpng\n"
                                     "image/jpeg jpeg jpg jpe\n"
                                     "Application/X-Vellox-Test vxa vxb # trailing comment\n"
                                     "application/no-extension\n");
  const MediaTypeTable table = BuildMediaTypeTable(path);
  const MediaTypeTable builtIn = BuildMediaTypeTable("/nonexistent/mime.types");
  EXPECT_EQ(table.size(), builtIn.size() + 2);
  EXPECT_EQ(ExtensionForMediaType(table, "image/png"), ".png");
  EXPECT_EQ(ExtensionForMediaType(table, "image/x-png"), "");
  EXPECT_EQ(ExtensionForMediaType(table, "image/jpeg"), ".jpg");
  EXPECT_EQ(ExtensionForMediaType(table, "application/x-vellox-test"), ".vxa");
  EXPECT_EQ(table.back().Extension, ".vxb");
  EXPECT_EQ(ExtensionForMediaType(table, "application/no-extension"), "");
}

}  // namespace
}  // namespace vellox
