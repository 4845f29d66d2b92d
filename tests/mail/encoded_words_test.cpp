#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mail/encoded_words.h"

namespace vellox {
namespace {

struct HeaderCase {
  std::string text;
  std::string decoded;
};

std::ostream& operator<<(std::ostream& os, const HeaderCase& c) { return os << c.text; }

class DecodeHeaderTextTest : public testing::TestWithParam<HeaderCase> {};

TEST_P(DecodeHeaderTextTest, Decodes) {
  EXPECT_EQ(DecodeHeaderText(GetParam().text), GetParam().decoded);
}

const std::string kFFFD = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Charsets, DecodeHeaderTextTest,
    testing::Values(
        HeaderCase{"=?ISO-8859-1?Q?caf=E9?= noir", "café noir"},
        HeaderCase{"=?utf-8?Q?caf=C3=A9_cr=C3=A8me?=", "café crème"},
        HeaderCase{"=?utf-8?B?w6k=?=", "é"},
        HeaderCase{"[=?utf-8?B?w6k?=]", "[é]"},  // a short last group still decodes
        HeaderCase{"=?NONE?B?VEVTVA=?=", "TEST"},
        HeaderCase{"=?koi8_r?B?8NLJ18XU?=", "Привет"},  // "_" written for "-"
        HeaderCase{"=?x-unknown?Q?caf=E9?=", "café"},
        HeaderCase{"=??Q?caf=E9?=", "café"},
        HeaderCase{"=?us-ascii?Q?caf=E9?=", "café"},   // mislabelled 8-bit: windows-1252
        HeaderCase{"=?ISO-8859-10?Q?=A1?=", "Ą"},      // not in the table, known to iconv
        HeaderCase{"=?utf-8?Q?=FF?=", kFFFD},           // invalid in a known charset
        HeaderCase{"=?Shift_JIS?B?gqA=?=", "あ"},
        HeaderCase{"=?utf-8?8?caf\xC3\xA9?=", "café"},  // "8": data bytes as they are
        HeaderCase{"=?UTF-8?q?x?=", "x"}, HeaderCase{"=?UTF-8?b?eA==?=", "x"}));

INSTANTIATE_TEST_SUITE_P(
    Joining, DecodeHeaderTextTest,
    testing::Values(
        HeaderCase{"=?ISO-8859-1?Q?a?= =?ISO-8859-1?Q?b?=", "ab"},
        HeaderCase{"=?utf-8?Q?a?=\t  =?utf-8?Q?b?=", "ab"},
        HeaderCase{"=?ISO-8859-1?Q?a?= x =?ISO-8859-1?Q?b?=", "a x b"},
        // Adjacent words of one charset are converted together: a character
        // cut across them comes out whole; other charsets stay apart.
        HeaderCase{"=?utf-8?Q?caf=C3?= =?UTF-8?B?qQ==?= ok", "café ok"},
        HeaderCase{"=?utf-8?Q?=C3?= =?iso-8859-1?Q?=A9?=", kFFFD + "©"},
        HeaderCase{"=?utf-8?Q?=C3?= x =?utf-8?Q?=A9?=", kFFFD + " x " + kFFFD},
        // An undecodable word still counts as encoded for the joining rule.
        HeaderCase{"=?utf-8?X?abc?= =?utf-8?Q?d?=", "=?utf-8?X?abc?=d"},
        HeaderCase{"Re:=?utf-8?Q?x?=", "Re:x"},
        HeaderCase{"=?utf-8?Q?x?=foo bar", "xfoo bar"},
        // Text between two words of one token goes with the joining too.
        HeaderCase{"=?utf-8?Q?x?=foo=?utf-8?Q?y?=", "xy"},
        // Decoded text is never decoded a second time.
        HeaderCase{"=?utf-8?Q?=3D=3Futf-8=3FQ=3Fy=3F=3D?= z", "=?utf-8?Q?y?= z"}));

INSTANTIATE_TEST_SUITE_P(
    LeftAlone, DecodeHeaderTextTest,
    testing::Values(HeaderCase{"=?utf-8?Q?a b?=", "=?utf-8?Q?a b?="},  // a blank inside
                    HeaderCase{"=?utf-8?Q?abc", "=?utf-8?Q?abc"},
                    HeaderCase{"=?utf-8?abc?=", "=?utf-8?abc?="},
                    HeaderCase{"=?utf-8?QQ?abc?=", "=?utf-8?QQ?abc?="},
                    HeaderCase{"  Réunion  de\tlundi ", "  Réunion  de\tlundi "},
                    HeaderCase{"", ""}));

struct DataCase {
  std::string encoding;
  std::string data;
  std::string bytes;
};

std::ostream& operator<<(std::ostream& os, const DataCase& c) {
  return os << c.encoding << " " << c.data;
}

class EncodedWordDataTest : public testing::TestWithParam<DataCase> {};

TEST_P(EncodedWordDataTest, Decodes) {
  const auto bytes = DecodeEncodedWordData(GetParam().encoding, GetParam().data);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EncodedWordDataTest,
    testing::Values(DataCase{"Q", "a_b=3d=3D", "a b=="},
                    DataCase{"Q", "a=ZZb", "a b"},  // a broken escape is a space
                    DataCase{"Q", "a=4", "a=4"},    // "=" without two characters after it
                    DataCase{"Q", "=4", "=4"},
                    DataCase{"B", "YWJj", "abc"},
                    DataCase{"B", "YWJjZA", "abcd"},  // a short last group gives its bytes
                    DataCase{"B", "w6k", "\xC3\xA9"},
                    DataCase{"B", "VEVTVA=", "TEST"},
                    DataCase{"B", "YWJjZ", "abc"},  // one character holds no whole byte
                    DataCase{"B", "YQ==YWJj", "a"},  // padding ends the data
                    DataCase{"B", "YWI=", "ab"},
                    DataCase{"B", "Y*==", "`"},      // outside the alphabet: zero bits
                    DataCase{"8", "=?raw", "=?raw"}));

TEST(FindOutsideEncodedWords, SkipsDelimitersInsideEncodedWords) {
  const std::vector<std::pair<std::string, size_t>> cases = {
      {"a:b", 1},
      {"=?utf-8?Q?a:b?= c:d", 17},
      {"=?utf-8?Q?a?==?utf-8?Q?b:c?=:", 28},  // words written together
      {"=?utf-8?Q?a:b", 11},                  // no "?=": no encoded word
      {"=?utf-8?Q?a b:c?=", 13},              // an encoded word holds no blank
      {"=?utf-8?Q?a:b?=", std::string::npos},
  };
  for (const auto& [text, position] : cases)
    EXPECT_EQ(FindOutsideEncodedWords(text, ":"), position) << text;
}

TEST(EncodedWordData, RejectsOtherEncodingLetters) {
  for (const char* letter : {"X", "", "QB", "7"})
    EXPECT_FALSE(DecodeEncodedWordData(letter, "abc").has_value()) << letter;
}

}  // namespace
}  // namespace vellox
