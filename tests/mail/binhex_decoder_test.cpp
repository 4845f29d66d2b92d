#include "mail/mime/binhex_decoder.h"

#include <gtest/gtest.h>

#include "decoder_test_support.h"
#include "mail/mail_error.h"

namespace vellox {
namespace {

constexpr std::string_view kBinHexAlphabet =
    "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";

std::string BigEndian32(std::uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A BinHex file before run-length packing: header, data fork and resource
// fork, each followed by a (here meaningless) CRC.
std::string MacFile(std::string_view name, std::string_view data, std::string_view resource) {
  std::string file(1, char(name.size()));
  file += name;
  file += '\0';
  file += "TEXTttxt";
  file += std::string(2, '\0');  // flags
  file += BigEndian32(std::uint32_t(data.size()));
  file += BigEndian32(std::uint32_t(resource.size()));
  file += "\x11\x22";
  file += data;
  file += "\x33\x44";
  file += resource;
  file += "\x55\x66";
  return file;
}

// Packing without runs: only the marker byte itself needs escaping.
std::string EscapeMarkers(std::string_view file) {
  std::string packed;
  for (const char c : file) {
    packed += c;
    if (static_cast<unsigned char>(c) == 0x90) packed += '\0';
  }
  return packed;
}

// The text the way a mail part carries it: a comment, then the encoded
// bytes between colons in lines of 64 characters.
std::string BinHexText(std::string_view packed) {
  const std::string encoded = test::EncodeSixBit(packed, kBinHexAlphabet);
  std::string text = "(This file must be converted with BinHex 4.0)\r\n\r\n:";
  for (std::size_t at = 0; at < encoded.size(); at += 64)
    text += encoded.substr(at, 64) + (at + 64 < encoded.size() ? "\r\n" : "");
  return text + ":\r\n";
}

std::string Decode(std::string_view text) {
  BinHexDecoder decoder;
  return test::DecodeAll(decoder, {std::string(text)});
}

TEST(BinHexDecoder, WritesTheDataFork) {
  const std::string data = test::RandomBytes(500, 11);
  ASSERT_NE(data.find('\x90'), std::string::npos);
  EXPECT_EQ(Decode(BinHexText(EscapeMarkers(MacFile("a.bin", data, "resource")))), data);
}

TEST(BinHexDecoder, WritesTheResourceForkWhenTheDataForkIsEmpty) {
  EXPECT_EQ(Decode(BinHexText(MacFile("icon", "", "the resource"))), "the resource");
}

TEST(BinHexDecoder, ExpandsRunsAcrossTheWholeFile) {
  std::string file = MacFile("r", std::string(200, 'Z') + "end", "");
  // Pack the 200 "Z" as Z 90 C8.
  const std::size_t data_at = 1 + 22;
  file.replace(data_at, 200, std::string("Z\x90\xC8", 3));
  EXPECT_EQ(Decode(BinHexText(file)), std::string(200, 'Z') + "end");
}

TEST(BinHexDecoder, DecodesTheFinalIncompleteGroup) {
  // The packed text ends in a run marker and its count, which fall into the
  // last two-byte group: without them the fork would lose 99 bytes.
  std::string file = MacFile("x", std::string(100, 'Q'), "");
  file.resize(file.size() - 100 - 2 - 2);  // data and everything after it
  file += std::string("Q\x90\x64", 3);
  ASSERT_EQ(file.size() % 3, 2u);
  EXPECT_EQ(Decode(BinHexText(file)), std::string(100, 'Q'));
}

TEST(BinHexDecoder, ClipsForksToWhatTheFileHolds) {
  // Lengths that promise more than the file holds, and a file shorter than
  // its own header, write what there is and read nothing beyond it.
  std::string file = MacFile("n", "short", "");
  file.replace(1 + 1 + 12, 4, BigEndian32(0xFFFFFFFFu));
  EXPECT_EQ(Decode(BinHexText(file)), "short\x33\x44\x55\x66");
  EXPECT_EQ(Decode(BinHexText(std::string(1, char(200)) + "abc")), "");
  EXPECT_EQ(Decode(":!!:"), "");
  EXPECT_EQ(Decode("::"), "");
}

TEST(BinHexDecoder, MissingColonsFailWithTheirMessages) {
  BinHexDecoder decoder;
  StringSink sink;
  decoder.BeginDecoding(sink);
  try {
    decoder.DecodeChunk("no colon at all");
    FAIL() << "no exception";
  } catch (const MissingColonError& e) {
    EXPECT_STREQ(e.what(),
                 "Block passed to BinHexDecoder.Decode is missing a starting colon :");
  }
  try {
    decoder.DecodeChunk("(comment)\r\n:!!!!\r\n!!!!");
    FAIL() << "no exception";
  } catch (const MissingColonError& e) {
    EXPECT_STREQ(e.what(),
                 "Block passed to BinHexDecoder.Decode is missing a terminating colon :");
  }
  EXPECT_EQ(sink.Data(), "");
}

struct RunCase {
  const char* name;
  std::string packed;
  std::string expected;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class BinHexRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(BinHexRuns, Expand) { EXPECT_EQ(ExpandBinHexRuns(GetParam().packed), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, BinHexRuns,
    ::testing::Values(
        RunCase{"CountIsTheTotal", "\x41\x90\x04", "AAAA"},
        RunCase{"CountOneAddsNothing", "\x41\x90\x01", "A"},
        RunCase{"ZeroCountIsALiteralMarker", std::string("\x90\x00", 2), "\x90"},
        RunCase{"RunOfALiteralMarker", std::string("\x90\x00\x90\x03", 4), "\x90\x90\x90"},
        RunCase{"ExpandedBytesAreNotRescanned", std::string("\x90\x00\x02", 3), "\x90\x02"},
        RunCase{"RunAfterRunRepeatsLastByte", "\x41\x90\x03\x90\x02", "AAAA"},
        RunCase{"MarkerFirstHasNothingToRepeat", "\x90\x05\x42", "B"},
        RunCase{"MarkerLastHasNoCount", "\x41\x42\x90", "AB"},
        RunCase{"PlainBytes", "plain", "plain"}),
    test::CaseName());

}  // namespace
}  // namespace vellox
