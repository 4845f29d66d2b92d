/*
 * Tests the base64 decoders. Base64LineDecoder is fed line by line, keeps a partial group across
 * chunks and writes it at the end, while Base64Decoder finishes each chunk on its own. The table
 * cases run each chunk list through DecodeAll and compare the whole output. The single tests check
 * when output reaches the sink, that BeginDecoding starts afresh, a long random round trip, and
 * the group rule of DecodeQuads.
 */
#include "mail/mime/base64_decoder.h"

#include <gtest/gtest.h>

#include "decoder_test_support.h"

namespace vellox {
namespace {

using test::DecodeAll;

struct Base64Case {
  const char* name;
  std::vector<std::string> chunks;
  std::string expected;
};

// Gives each case its name in gtest's test names and failure messages.
void PrintTo(const Base64Case& c, std::ostream* os) { *os << c.name; }

class Base64LineByLine : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64LineByLine, DecodesChunks) {
  Base64LineDecoder decoder;
  EXPECT_EQ(DecodeAll(decoder, GetParam().chunks), GetParam().expected);
}

// Two leftover characters give one byte and three give two, so "RA" after "QUJD" adds "D"; a lone
// leftover character holds only six bits, which make no byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, Base64LineByLine,
    ::testing::Values(
        Base64Case{"FullGroup", {"QUJD"}, "ABC"},
        Base64Case{"OnePad", {"QUI="}, "AB"},
        Base64Case{"TwoPads", {"QQ=="}, "A"},
        Base64Case{"GroupAcrossLines", {"QUJ", "D"}, "ABC"},
        Base64Case{"CarryFlushedAtEnd", {"QUJDRA"}, "ABCD"},
        Base64Case{"CarryOfThreeFlushedAtEnd", {"QUJDREU"}, "ABCDE"},
        Base64Case{"LoneCharacterAtEndHoldsNoByte", {"QUJDR"}, "ABC"},
        // A trailing blank must not shift the groups of the next line.
        Base64Case{"TrailingSpaceSkipped", {"QUJD ", "RUZH"}, "ABCEFG"},
        Base64Case{"BlanksAndJunkInsideSkipped", {"Q U\tJ\rD", "*RU-ZH!"}, "ABCEFG"},
        Base64Case{"NonAsciiBytesSkipped", {"QU\xC3\xA9JD\x80"}, "ABC"},
        // Padding ends the data: what follows is not decoded.
        Base64Case{"NothingAfterThePadding", {"QQ==", "QUI=", "QUJD"}, "A"},
        Base64Case{"TextAfterThePaddingOnItsLine", {"eMOkCg== ignored"}, "x\xC3\xA4\n"},
        Base64Case{"PaddingSplitOverLines", {"QQ=", "=", "Qg=="}, "A"},
        Base64Case{"OnePadAfterThreeCharacters", {"QUI=QUJD"}, "AB"},
        // A "=" where a group starts holds nothing: skipped.
        Base64Case{"StrayPaddingIgnored", {"=", "QUJD", "=="}, "ABC"},
        Base64Case{"PaddingAfterOneCharacterIgnored", {"QUJDR=", "Q=="}, "ABCE"},
        Base64Case{"EmptyInput", {}, ""}),
    test::CaseName());

TEST(Base64Decoder, WritesEachLineAsSoonAsItIsDecoded) {
  StringSink sink;
  Base64LineDecoder decoder;
  decoder.BeginDecoding(sink);
  // Output comes only in whole groups: "QUJ" writes nothing, then "DRA" completes QUJD, writes
  // "ABC" and keeps "RA" until EndDecoding.
  decoder.DecodeChunk("QUJ");
  EXPECT_EQ(sink.Data(), "");
  decoder.DecodeChunk("DRA");
  EXPECT_EQ(sink.Data(), "ABC");
  decoder.EndDecoding();
  EXPECT_EQ(sink.Data(), "ABCD");
  EXPECT_FALSE(decoder.IsDecoding());
}

TEST(Base64Decoder, BeginDecodingForgetsTheCarryOfAnEarlierPart) {
  Base64LineDecoder decoder;
  StringSink first;
  decoder.BeginDecoding(first);
  decoder.DecodeChunk("QU");
  StringSink second;
  // The "QU" carried from the first part must not go in front of the second part's groups, or
  // "QUJD" would decode shifted; the first sink gets nothing because its part was never ended.
  decoder.BeginDecoding(second);
  decoder.DecodeChunk("QUJD");
  decoder.EndDecoding();
  EXPECT_EQ(first.Data(), "");
  EXPECT_EQ(second.Data(), "ABC");
}

TEST(Base64Decoder, RoundTripsBinaryDataOverUnevenLines) {
  const std::string data = test::RandomBytes(10007, 7);
  const std::string encoded = test::EncodeSixBit(data, test::kBase64Alphabet, '=');
  // Lines of every length from 1 to 97, some with trailing blanks.
  std::vector<std::string> lines;
  // len runs 1, 2, ..., 97 and then starts again at 1, since len % 97 + 1 turns 97 back into 1;
  // every length divisible by five gets a space and a tab.
  for (std::size_t at = 0, len = 1; at < encoded.size(); at += len, len = len % 97 + 1)
    lines.push_back(encoded.substr(at, len) + (len % 5 == 0 ? " \t" : ""));
  Base64LineDecoder decoder;
  EXPECT_EQ(DecodeAll(decoder, lines), data);
}

TEST(Base64Decoder, WholeChunkDecoderCompletesEachChunk) {
  Base64Decoder decoder;
  // Here the "RA" of the first chunk becomes "D" within that chunk, and "QUI" is decoded at once
  // as "AB" instead of being held.
  EXPECT_EQ(DecodeAll(decoder, {"QUJDRA", "QUI"}), "ABCDAB");
  EXPECT_EQ(DecodeAll(decoder, {"QQ==QUJD", "QUI"}), "AAB");  // padding ends its chunk only
  EXPECT_EQ(decoder.FillChar(), '=');
}

TEST(Base64Decoder, DecodeQuadsKeepsTheGroupRule) {
  // The generic group decoder: only whole groups, characters outside the
  // alphabet count as 63, fill characters at the very end shorten it.
  Base64Decoder decoder;
  EXPECT_EQ(decoder.DecodeQuads("QUJDRA", false), "ABC");
  EXPECT_EQ(decoder.DecodeQuads("QUI=", false), "AB");
  EXPECT_EQ(decoder.DecodeQuads("QQ==", false), "A");
  // With true the fill characters do not shorten the group and each "=" counts as 63, so 16, 16,
  // 63, 63 give the bytes 0x41, 0x0F and 0xFF.
  EXPECT_EQ(decoder.DecodeQuads("QQ==", true), std::string("A\x0F\xFF", 3));
  // '/' is 63 in the alphabet, so "////" decodes the same as characters outside it.
  EXPECT_EQ(decoder.DecodeQuads("////", false), decoder.DecodeQuads("*:*:", false));
  EXPECT_EQ(decoder.DecodeQuads("", false), "");
}

}  // namespace
}  // namespace vellox
