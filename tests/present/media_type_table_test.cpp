#include "present/media_type_table.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::TempDir;

struct LookupCase {
  const char* mediaType;
  const char* extension;
};

// Without /etc/mime.types the common types, and the other names senders give
// them, still get their extension.
TEST(MediaTypeTableTest, BuiltInPairsGiveTheFirstExtensionOfAType) {
  const MediaTypeTable table = BuildMediaTypeTable("/nonexistent/mime.types");
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(table.front().Extension, ".nml");
  EXPECT_EQ(table.back().Extension, ".mht");
  const LookupCase cases[] = {
      {"image/jpeg", ".jpg"},
      {"IMAGE/JPEG", ".jpg"},
      {"image/jpg", ".jpg"},
      {"image/png", ".png"},
      {"image/x-png", ".png"},
      {"image/webp", ".webp"},
      {"image/svg+xml", ".svg"},
      {"image/gif", ".gif"},
      {"text/html", ".htm"},
      {"text/plain", ".txt"},
      {"text/calendar", ".ics"},
      {"application/ics", ".ics"},
      {"application/zip", ".zip"},
      {"application/x-zip-compressed", ".zip"},
      {"application/pdf; x-unix-mode=0644", ".pdf"},
      {"application/vnd.ms-excel", ".xls"},
      {"application/x-msexcel", ".xls"},
      {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", ".docx"},
      {"application/x-pkcs7-signature", ".p7s"},
      {"message/rfc822", ".eml"},
      {"application/unheard-of", ""},
      {"", ""},
  };
  for (const LookupCase& c : cases)
    EXPECT_EQ(ExtensionForMediaType(table, c.mediaType), c.extension) << c.mediaType;
}

// A pair already listed stays; an extension listed under another type takes
// the file's type where it stands; new ones come after the built-in pairs, so
// they never displace an earlier first choice.
TEST(MediaTypeTableTest, SystemFileIsMergedIntoTheBuiltInList) {
  TempDir dir;
  const std::string path = dir.Write("mime.types",
                                     "# comment line\n"
                                     "image/png\t\tpng\n"
                                     "image/x-png png\n"
                                     "image/jpeg jpeg jpg jpe\n"
                                     "text/x-csrc c\n"
                                     "Application/X-Vellox-Test vxa vxb # trailing comment\n"
                                     "application/no-extension\n");
  const MediaTypeTable table = BuildMediaTypeTable(path);
  const MediaTypeTable builtIn = BuildMediaTypeTable("/nonexistent/mime.types");
  EXPECT_EQ(table.size(), builtIn.size() + 2);
  EXPECT_EQ(table.back().Extension, ".vxb");
  const LookupCase cases[] = {
      {"image/png", ".png"},
      {"image/x-png", ".png"},
      {"image/jpeg", ".jpg"},
      {"text/x-csrc", ".c"},
      {"text/plain", ".txt"},
      {"application/x-vellox-test", ".vxa"},
      {"application/no-extension", ""},
  };
  for (const LookupCase& c : cases)
    EXPECT_EQ(ExtensionForMediaType(table, c.mediaType), c.extension) << c.mediaType;
  // ".c" was text/plain's third extension: it now names the file's type alone.
  const auto c = std::ranges::find(table, std::string(".c"), &MediaTypePair::Extension);
  ASSERT_NE(c, table.end());
  EXPECT_EQ(c->MediaType, "text/x-csrc");
  EXPECT_EQ(c - table.begin(),
            std::ranges::find(builtIn, std::string(".c"), &MediaTypePair::Extension) -
                builtIn.begin());
}

}  // namespace
}  // namespace vellox
