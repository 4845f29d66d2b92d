#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "mail/charset_table.h"
#include "mail/header_text.h"
#include "mail/text_encoding.h"
#include "mail/text_encodings.h"

namespace vellox {
namespace {

using namespace std::string_literals;

struct CodePageCase {
  std::string name;
  uint16_t codePage;
};

void PrintTo(const CodePageCase& c, std::ostream* os) { *os << '"' << c.name << "\" -> " << c.codePage; }

class CharsetCodePageTest : public testing::TestWithParam<CodePageCase> {};

TEST_P(CharsetCodePageTest, MapsNameIgnoringAsciiCase) {
  EXPECT_EQ(CharsetCodePage(GetParam().name), GetParam().codePage) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CharsetCodePageTest,
    testing::Values(CodePageCase{"utf-8", 65001}, CodePageCase{"UTF-8", 65001},
                    CodePageCase{"Utf-8", 65001}, CodePageCase{"latin1", 28591},
                    CodePageCase{"KS_C_5601-1987", 949}, CodePageCase{"csISO2022JP", 50221},
                    CodePageCase{"ebcdic-latin9--euro", 20924}, CodePageCase{"437", 437},
                    // Not mapped: names the table lacks, and near-misses.
                    CodePageCase{"ISO-8859-10", 0}, CodePageCase{"Big5-HKSCS", 0},
                    CodePageCase{"", 0}, CodePageCase{"utf-8 ", 0}, CodePageCase{"x-unknown", 0}));

struct DecodeCase {
  std::string charset;
  std::string bytes;
  std::string utf8;
};

std::ostream& operator<<(std::ostream& os, const DecodeCase& c) {
  return os << "charset '" << c.charset << "', " << c.bytes.size() << " bytes";
}

class CharsetToUtf8Test : public testing::TestWithParam<DecodeCase> {};

TEST_P(CharsetToUtf8Test, DecodesToUtf8) {
  EXPECT_EQ(CharsetToUtf8(GetParam().charset, GetParam().bytes), GetParam().utf8);
}

const std::string kFFFD = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Latin1AndFallbacks, CharsetToUtf8Test,
    testing::Values(
        // iso-8859-1 and its spellings read as windows-1252, C1 bytes kept.
        DecodeCase{"ISO-8859-1", "caf\xE9", "café"}, DecodeCase{"latin1", "\x80", "€"},
        DecodeCase{"iso8859-1", "\x93q\x94", "“q”"}, DecodeCase{"ISO-8859-1", "\x81", "\xC2\x81"},
        DecodeCase{"windows-1252", "\x9F", "Ÿ"},
        // us-ascii, empty, unknown or unusable labels: valid UTF-8 kept,
        // anything else as windows-1252.
        DecodeCase{"us-ascii", "caf\xE9", "café"}, DecodeCase{"us-ascii", "caf\xC3\xA9", "café"},
        DecodeCase{"", "\xE9t\xE9", "été"}, DecodeCase{"x-unknown", "caf\xC3\xA9", "café"},
        DecodeCase{"x-unknown", "\xEF\xBB\xBFok", "ok"},
        DecodeCase{"x-mac-japanese", "\xE9", "é"},  // in the table, no converter
        DecodeCase{"UTF-8//TRANSLIT", "\xE9", "é"},
        DecodeCase{"", "", ""}));

INSTANTIATE_TEST_SUITE_P(
    Utf8, CharsetToUtf8Test,
    testing::Values(DecodeCase{"utf-8", "caf\xC3\xA9", "café"},
                    DecodeCase{"UTF-8", "\xEF\xBB\xBFhi", "hi"},
                    DecodeCase{"utf8", "\xEF\xBB\xBFhi", "hi"},
                    DecodeCase{"utf-8", "a\xFF" "b", "a" + kFFFD + "b"},
                    DecodeCase{"utf-8", "\xE2\x82", kFFFD},           // cut sequence: one U+FFFD
                    DecodeCase{"utf-8", "\xC0\xAF", kFFFD + kFFFD},   // overlong
                    DecodeCase{"utf-8", "\xED\xA0\x80", kFFFD + kFFFD + kFFFD},  // surrogate
                    DecodeCase{"utf8", "\xE9", kFFFD}));

INSTANTIATE_TEST_SUITE_P(
    Iconv, CharsetToUtf8Test,
    testing::Values(
        DecodeCase{"ISO-8859-2", "\xA1", "Ą"}, DecodeCase{"ISO-8859-10", "\xA1", "Ą"},
        DecodeCase{"iso-8859-15", "\xA4", "€"}, DecodeCase{"windows-1251", "\xCF\xF0\xE8", "При"},
        DecodeCase{"KOI8-R", "\xF0", "П"}, DecodeCase{"IBM037", "\xC1\x40", "A "},
        DecodeCase{"Shift_JIS", "\x82\xA0", "あ"}, DecodeCase{"Shift_JIS", "a\x82", "a" + kFFFD},
        DecodeCase{"EUC-KR", "\xC7\xD1", "한"}, DecodeCase{"EUC-KR", "a\xFF" "b", "a" + kFFFD + "b"},
        DecodeCase{"GB2312", "\xC4\xE3", "你"}, DecodeCase{"Big5-HKSCS", "\xA4\xA4", "中"},
        DecodeCase{"UTF-7", "+AOk-", "é"},
        // All bytes ASCII, yet not ASCII text: must not skip the converter.
        DecodeCase{"ISO-2022-JP", "\x1B$B$\"\x1B(B", "あ"},
        // A 7-bit label over 8-bit bytes that are valid UTF-8: the bytes are
        // UTF-8 ("+" would open a UTF-7 run, "[" is Ä in German ISO 646).
        DecodeCase{"ISO-2022-JP", "\xE6\x97\xA5\xE6\x9C\xAC", "日本"},
        DecodeCase{"csISO2022JP", "\xEF\xBB\xBF\xE6\x97\xA5", "日"},
        DecodeCase{"ISO-2022-KR", "\xED\x95\x9C", "한"},
        DecodeCase{"UTF-7", "a+b \xC3\xA9", "a+b é"},
        DecodeCase{"x-IA5-German", "[Gr\xC3\xBC\xC3\x9F" "e]", "[Grüße]"},
        DecodeCase{"x-IA5-German", "[a]", "ÄaÜ"},
        // ...but 8-bit bytes that are not UTF-8 stay the converter's errors,
        // and an 8-bit charset reads UTF-8-looking bytes as its own.
        DecodeCase{"ISO-2022-JP", "\x1B$B$\"\x1B(B \xE9", "あ " + kFFFD},
        DecodeCase{"Shift_JIS", "\xE6\x97\xA5\xE6\x9C\xAC", "譌･譛ｬ"},
        // JIS X 0208 as Windows extends it: NEC's row 13 and the IBM rows
        // 89-92, under either designation of the set.
        DecodeCase{"ISO-2022-JP", "\x1B$B'('%-b\x1B(B41", "ЖД№41"},
        DecodeCase{"ISO-2022-JP", "\x1B$B-!-5-@-_-s\x1B(B", "①Ⅰ㍉㍻∮"},
        DecodeCase{"csISO2022JP", "\x1B$@-b\n-b\x1B(B", "№\n№"},
        DecodeCase{"ISO-2022-JP-2", "\x1B$By!|n\x1B(B", "纊黑"},
        // A pair that no table has is one U+FFFD; the pairs after it stay
        // in step.
        DecodeCase{"ISO-2022-JP", "\x1B$B-?$\"))$\"\x1B(B", kFFFD + "あ" + kFFFD + "あ"},
        // Row 13 of the other two-byte sets is not NEC's.
        DecodeCase{"ISO-2022-JP", "\x1B$(D-b+!\x1B(B", kFFFD + "á"},
        DecodeCase{"ISO-2022-JP", "\x1B$A-b0!\x1B$B-b\x1B(B", kFFFD + "啊№"}));

INSTANTIATE_TEST_SUITE_P(
    Wide, CharsetToUtf8Test,
    testing::Values(DecodeCase{"UTF-16", "h\0i\0"s, "hi"},              // little-endian default
                    DecodeCase{"UTF-16", "\xFF\xFEh\0"s, "h"},
                    DecodeCase{"UTF-16", "\xFE\xFF\0h"s, "h"},          // the mark wins
                    DecodeCase{"UTF-16BE", "\0h\0i"s, "hi"},
                    DecodeCase{"unicodeFFFE", "\xFF\xFEh\0"s, "h"},
                    DecodeCase{"UTF-16LE", "h\0i"s, "h" + kFFFD},       // odd last byte
                    DecodeCase{"UTF-16LE", "\0\xD8h\0"s, kFFFD + "h"},  // lone surrogate
                    DecodeCase{"UTF-32", "\xFF\xFE\0\0\xE9\0\0\0"s, "é"},
                    DecodeCase{"UTF-32BE", "\0\0\0h"s, "h"},
                    DecodeCase{"UTF-32", "\0\0\xFE\xFF\0\0\0h"s, "h"}));

// Code pages the table has no converter for, and a charset iconv does not know.
TEST(EncodingForCodePage, IsNullForCodePagesWithoutConverter) {
  for (uint16_t codePage : {uint16_t{1}, uint16_t{720}, uint16_t{57002}})
    EXPECT_EQ(EncodingForCodePage(codePage), nullptr) << codePage;
  EXPECT_EQ(MakeIconvEncoding(0, "X-NO-SUCH-CHARSET"), nullptr);
  EXPECT_EQ(EncodingForCodePage(65001)->ToUtf8("\xFF"), kFFFD);
  EXPECT_EQ(EncodingForCodePage(28592)->ToUtf8("\xA1"), "Ą");
}

TEST(EncodingForCharset, SharesEncodingsAndReportsTheirCodePage) {
  EXPECT_EQ(EncodingForCharset("utf-8"), EncodingForCharset("UTF-8"));
  EXPECT_EQ(EncodingForCharset("Shift_JIS"), EncodingForCharset("MS_Kanji"));
  EXPECT_EQ(EncodingForCharset("Shift_JIS")->CodePage(), 932);
  EXPECT_EQ(EncodingForCharset("")->CodePage(), 0);
  EXPECT_EQ(EncodingForCharset("UTF-16")->ByteOrderMark(), "\xFF\xFE");
}

// A descriptor keeps its shift state between calls; each call must start
// afresh, or text after an unterminated escape would decode as kanji.
TEST(EncodingForCharset, EachCallStartsFromTheInitialState) {
  const auto encoding = EncodingForCharset("ISO-2022-JP");
  EXPECT_EQ(encoding->ToUtf8("\x1B$B$\""), "あ");
  EXPECT_EQ(encoding->ToUtf8("$\""), "$\"");
}

TEST(EncodingForCharset, LargeInputGrowsOutputCorrectly) {
  const std::string bytes(300000, '\xCF');  // each byte becomes two UTF-8 bytes
  std::string expected;
  for (int i = 0; i < 300000; ++i) expected += "П";
  EXPECT_EQ(CharsetToUtf8("windows-1251", bytes), expected);

  std::string numbers = "\x1B$B";
  std::string expectedNumbers;
  for (int i = 0; i < 150000; ++i) {
    numbers += "-b";  // each pair needs the CP932 lookup
    expectedNumbers += "№";
  }
  EXPECT_EQ(CharsetToUtf8("ISO-2022-JP", numbers), expectedNumbers);

  std::string withError(200000, 'a');
  withError[123456] = '\xFF';
  const std::string decoded = CharsetToUtf8("Shift_JIS", withError);
  EXPECT_EQ(decoded.size(), 200000u + 2);
  EXPECT_EQ(decoded.substr(123456, 3), kFFFD);
}

TEST(EncodingForCharset, SharedEncodingIsSafeAcrossThreads) {
  const auto encoding = EncodingForCharset("ISO-2022-JP");
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        const bool kanji = (i + t) % 2 == 0;
        // The second pair goes through the CP932 lookup, which shares the lock.
        const std::string out = encoding->ToUtf8(kanji ? "\x1B$B$\"-b\x1B(Bx" : "$\"x");
        if (out != (kanji ? "あ№x" : "$\"x")) ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

struct HeaderCase {
  std::string raw;
  std::string text;
};

std::ostream& operator<<(std::ostream& os, const HeaderCase& c) {
  return os << "header of " << c.raw.size() << " bytes";
}

class HeaderBytesToTextTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderBytesToTextTest, Utf8ButForOneCutElseWindows1252Throughout) {
  EXPECT_EQ(HeaderBytesToText(GetParam().raw), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeaderBytesToTextTest,
    testing::Values(HeaderCase{"Subject: plain", "Subject: plain"},
                    HeaderCase{"R\xC3\xA9union", "Réunion"},
                    HeaderCase{"R\xE9union \x80", "Réunion €"},
                    // UTF-8 with one sequence cut short stays UTF-8.
                    HeaderCase{"\xC3\xA9 \xE9", "é é"},
                    HeaderCase{"\xD0\x9A\xD0\xB0\xD0\x22", "Ка\xC3\x90\x22"},
                    // An 8-bit text is one charset throughout: its byte pairs
                    // that happen to be UTF-8 ("\xD0\xB8") are not read so.
                    HeaderCase{"\xCF\xF0\xE8\xE2\xE5\xF2 \xD0\xB8", "Ïðèâåò Ð¸"},
                    HeaderCase{"\xC3\xA9t\xE9 \xE9", "Ã©té é"},
                    // 8-bit bytes inside a Q word are escaped for the word's charset.
                    HeaderCase{"=?iso-8859-1?Q?Fr\xF6sche?= \xF6", "=?iso-8859-1?Q?Fr=F6sche?= ö"},
                    HeaderCase{"=?utf-8?b?w6k=?= \xF6", "=?utf-8?b?w6k=?= ö"},
                    HeaderCase{"=?iso-8859-1?Q?a \xF6?=", "=?iso-8859-1?Q?a ö?="}));

}  // namespace
}  // namespace vellox
