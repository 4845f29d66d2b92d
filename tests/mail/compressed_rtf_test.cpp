#include "mail/outlook/compressed_rtf.h"

#include <gtest/gtest.h>

#include <string>

#include "support/tnef_builder.h"

namespace vellox {
namespace {

using testing::PutLe;

std::string Stored(std::uint32_t kind, size_t rawSize, const std::string& body) {
  std::string out;
  PutLe(out, body.size() + 12, 4);
  PutLe(out, rawSize, 4);
  PutLe(out, kind, 4);
  PutLe(out, 0, 4);  // CRC, not checked
  return out + body;
}

constexpr std::uint32_t kLzfu = 0x75465A4C;

// A reference to the primed ring ("{\rtf1\ansi", 11 bytes at 0), four
// literals, then the end mark: a reference to the write position (207 +
// 15 = 222).
const std::string kPrimedReference = std::string("\x21\x00\x09 hi}\x0D\xE0", 9);

TEST(CompressedRtfTest, ExpandsReferencesLiteralsAndStopsAtTheEndMark) {
  struct Case {
    const char* what;
    std::string stored;
    std::string rtf;
  } cases[] = {
      {"a reference into the primed ring; the end mark ends it", Stored(kLzfu, 64, kPrimedReference), "{\\rtf1\\ansi hi}"},
      // "ab", then 6 bytes from where "a" was written: the copy reads
      // what it writes, so it repeats the pair.
      {"a reference overlapping its own output", Stored(kLzfu, 8, std::string("\x0C" "ab\x0C\xF4\x0D\x70", 7)),
       "abababab"},
      {"never past the announced size", Stored(kLzfu, 5, kPrimedReference), "{\\rtf"},
      {"a stream cut short gives what it holds", Stored(kLzfu, 15, kPrimedReference.substr(0, 3)),
       "{\\rtf1\\ansi"},
      {"a reference cut in half is dropped", Stored(kLzfu, 15, kPrimedReference.substr(0, 2)), ""},
      {"stored without compression", Stored(0x414C454D, 9, "{\\rtf1 x}"), "{\\rtf1 x}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> rtf = DecompressRtf(c.stored);
    ASSERT_TRUE(rtf.has_value());
    EXPECT_EQ(*rtf, c.rtf);
  }
}

TEST(CompressedRtfTest, UnknownKindOrShortHeaderIsNoRtf) {
  EXPECT_FALSE(DecompressRtf(Stored(0x12345678, 4, "abcd")).has_value());
  EXPECT_FALSE(DecompressRtf(std::string(15, '\0')).has_value());
}

}  // namespace
}  // namespace vellox
