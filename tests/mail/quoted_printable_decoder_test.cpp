#include "mail/mime/quoted_printable_decoder.h"

#include <gtest/gtest.h>

#include <random>

#include "decoder_test_support.h"

namespace vellox {
namespace {

struct QpCase {
  const char* name;
  std::string line;
  std::string expected;
};

void PrintTo(const QpCase& c, std::ostream* os) { *os << c.name; }

class QuotedPrintable : public ::testing::TestWithParam<QpCase> {};

TEST_P(QuotedPrintable, DecodesLine) {
  QuotedPrintableDecoder decoder;
  EXPECT_EQ(test::DecodeAll(decoder, {GetParam().line}), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuotedPrintable,
    ::testing::Values(
        QpCase{"UpperHexEscape", "a=3Db\r\n", "a=b\r\n"},
        QpCase{"LowerHexEscape", "a=3db\r\n", "a=b\r\n"},
        QpCase{"Utf8Escapes", "caf=C3=A9\r\n", "caf\xC3\xA9\r\n"},
        QpCase{"NulEscapeKept", "a=00b", std::string("a\0b", 3)},
        QpCase{"SoftLineBreak", "abc=\r\n", "abc"},
        QpCase{"SoftLineBreakAfterBlanks", "abc= \t \r\n", "abc"},
        QpCase{"TrailingBlanksDropped", "abc   \r\n", "abc\r\n"},
        QpCase{"TrailingBlanksWithoutLineEnd", "abc \t", "abc"},
        QpCase{"InnerBlanksKept", "a  b\tc\r\n", "a  b\tc\r\n"},
        QpCase{"EncodedTrailingSpaceKept", "abc=20\r\n", "abc \r\n"},
        // An "=" that starts no escape and no soft break stays as it is.
        QpCase{"SingleDigitThenOther", "=41=4g", "A=4g"},
        QpCase{"NoDigitKeepsTheEquals", "a=zb", "a=zb"},
        QpCase{"UrlQuery", "ref=od?ie=UTF8&psc=1\r\n", "ref=od?ie=UTF8&psc=1\r\n"},
        QpCase{"DigitAndBlank", "x=1 y", "x=1 y"},
        QpCase{"SingleDigitAtTheEnd", "=4", "=4"},
        QpCase{"FinalEqualsDropped", "end=", "end"},
        QpCase{"ThirdDigitIsText", "=414", "A4"},
        QpCase{"NoEscapes", "plain text\r\n", "plain text\r\n"},
        QpCase{"Empty", "", ""}));

TEST(QuotedPrintableDecoder, ChunksMayBeCutAnywhere) {
  const struct {
    std::vector<std::string> chunks;
    std::string decoded;
  } cases[] = {
      {{"first =\r\n", "second\r\n", "x=", "41\r\n"}, "first second\r\nxA\r\n"},
      {{"a=\r", "\nb=", "\n", "c"}, "abc"},           // soft breaks cut between their bytes
      {{"a=", "4", "1=4", "2"}, "aAB"},                  // escapes cut between their digits
      {{"a  ", " \r\n"}, "a\r\n"},                     // trailing blanks cut from their line end
      {{"a  ", "b\n"}, "a  b\n"},
      {{"a=  ", "\t", "\nb"}, "ab"},
      {{"end  "}, "end"},                                // blanks at the end of the data
      {{"line\n", "next"}, "line\nnext"},                // line ends are written as they come
  };
  for (const auto& c : cases) {
    QuotedPrintableDecoder decoder;
    EXPECT_EQ(test::DecodeAll(decoder, c.chunks), c.decoded) << c.chunks.front();
  }
}

// Where the chunks are cut never changes the result: the whole text in one
// chunk (read eight bytes at a time) and the same text in small pieces.
TEST(QuotedPrintableDecoder, ResultDoesNotDependOnChunking) {
  std::mt19937 rng(11);
  const std::string_view alphabet = "ab \t=3DF\r\n";
  for (int round = 0; round < 20; ++round) {
    std::string text(4000, ' ');
    for (char& c : text) c = alphabet[rng() % alphabet.size()];
    QuotedPrintableDecoder whole;
    const std::string expected = test::DecodeAll(whole, {text});
    std::vector<std::string> pieces;
    for (size_t at = 0; at < text.size();) {
      const size_t n = std::min<size_t>(1 + rng() % 12, text.size() - at);
      pieces.push_back(text.substr(at, n));
      at += n;
    }
    QuotedPrintableDecoder cut;
    EXPECT_EQ(test::DecodeAll(cut, pieces), expected) << "round " << round;
  }
}

}  // namespace
}  // namespace vellox
