#include "mail/mime/uue_decoder.h"

#include <gtest/gtest.h>

#include "decoder_test_support.h"

namespace vellox {
namespace {

constexpr std::string_view kUueAlphabet =
    "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_";
constexpr std::string_view kXxeAlphabet =
    "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Lines of at most 45 bytes, each led by its length character, the last
// group completed with the alphabet's zero.
std::vector<std::string> EncodeLines(std::string_view data, std::string_view alphabet) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < data.size(); at += 45) {
    const std::string_view part = data.substr(at, 45);
    lines.push_back(alphabet[part.size()] + test::EncodeSixBit(part, alphabet, alphabet[0]));
  }
  return lines;
}

TEST(UueDecoder, DecodesLinesByTheirLengthCharacter) {
  UueDecoder decoder;
  EXPECT_EQ(test::DecodeAll(decoder, {"#86)C"}), "abc");
  EXPECT_EQ(test::DecodeAll(decoder, {"\"86)C"}), "ab");   // length 2 cuts the group
  EXPECT_EQ(test::DecodeAll(decoder, {"`"}), "");           // the closing zero-length line
  EXPECT_EQ(decoder.FillChar(), '`');
}

TEST(UueDecoder, RoundTripsBinaryData) {
  const std::string data = test::RandomBytes(1000, 3);
  UueDecoder uue;
  EXPECT_EQ(test::DecodeAll(uue, EncodeLines(data, kUueAlphabet)), data);
  XxeDecoder xxe;
  EXPECT_EQ(test::DecodeAll(xxe, EncodeLines(data, kXxeAlphabet)), data);
  EXPECT_EQ(xxe.FillChar(), '+');
}

TEST(UueDecoder, ReadsSpacesAsZeroLikeOlderEncoders) {
  // "A@" encodes as "04" followed by two zero digits; older encoders wrote
  // those as spaces, and a transport that strips trailing blanks removes
  // them. Both forms must give the two bytes back.
  UueDecoder decoder;
  EXPECT_EQ(test::DecodeAll(decoder, {"\"04``"}), "A@");
  EXPECT_EQ(test::DecodeAll(decoder, {"\"04  "}), "A@");
  EXPECT_EQ(test::DecodeAll(decoder, {"\"04"}), "A@");
  // A full line in the old style, zero digits written as spaces.
  EXPECT_EQ(test::DecodeAll(decoder, {"#   !"}), std::string("\0\0\x01", 3));
}

TEST(UueDecoder, IgnoresLinesWithoutALengthCharacter) {
  // Lower-case letters are outside the uuencode alphabet; taken as a length
  // they would make up to 255 bytes out of padding.
  UueDecoder decoder;
  EXPECT_EQ(test::DecodeAll(decoder, {"a86)C", "#86)C"}), "abc");
  EXPECT_EQ(test::DecodeAll(decoder, {std::string("\x80" "86)C")}), "");
}

TEST(UueDecoder, XxencodeShortLinesArePaddedWithZero) {
  // "A@" in xxencode: "EI" then two zero digits ("+").
  XxeDecoder decoder;
  EXPECT_EQ(test::DecodeAll(decoder, {"0EI++"}), "A@");
  EXPECT_EQ(test::DecodeAll(decoder, {"0EI"}), "A@");
}

}  // namespace
}  // namespace vellox
