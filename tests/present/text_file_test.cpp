/*
 * Checks that ReadTextFile turns LF, lone CR and CRLF into CRLF, drops a leading byte-order mark,
 * reads bytes that are not UTF-8 as windows-1252, drops NUL bytes, and throws std::system_error
 * for a missing file.
 */
#include "present/text_file.h"

#include <gtest/gtest.h>

#include <system_error>

#include "support/test_support.h"

namespace vellox {
namespace {

using testing::TempDir;

TEST(TextFileTest, LinesEndInCrLfAndBytesBecomeUtf8) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\r\nb\rc", "a\r\nb\r\nc"},
      {"\r\n\n\r", "\r\n\r\n\r\n"},
      {"\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F", "gr\xC3\xBC\xC3\x9F"},  // byte-order mark dropped
      {"caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},              // windows-1252
      {std::string("a\0b", 3), "ab"},
  };
  TempDir dir;
  // Each case rewrites the same file before reading it.
  for (const Case& c : cases) EXPECT_EQ(ReadTextFile(dir.Write("t.txt", c.bytes)), c.text) << c.bytes;
}

TEST(TextFileTest, MissingFileThrows) {
  TempDir dir;
  EXPECT_THROW(ReadTextFile(dir / "none.txt"), std::system_error);
}

}  // namespace
}  // namespace vellox
