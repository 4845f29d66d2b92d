#include "mail/quoted_printable_decoder.h"

#include <gtest/gtest.h>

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
        QpCase{"SingleDigitThenOther", "=41=4g", "A\x04g"},
        QpCase{"NoDigitLosesTheEquals", "a=zb", "azb"},
        QpCase{"FinalEqualsDropped", "end=", "end"},
        QpCase{"ThirdDigitIsText", "=414", "A4"},
        QpCase{"NoEscapes", "plain text\r\n", "plain text\r\n"},
        QpCase{"Empty", "", ""}));

TEST(QuotedPrintableDecoder, KeepsNoStateBetweenLines) {
  // A soft break joins the lines; an "=" ending a chunk does not eat the
  // start of the next one.
  QuotedPrintableDecoder decoder;
  EXPECT_EQ(test::DecodeAll(decoder, {"first =\r\n", "second\r\n", "x=", "41\r\n"}),
            "first second\r\nx41\r\n");
}

}  // namespace
}  // namespace vellox
