#include "viewer/csv_record_end.h"

#include <gtest/gtest.h>

namespace vellox {
namespace {

TEST(CsvRecordEnd, CloserForWhereTheTextStops) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"\"a\";\"b\"\r\n", ""},
      {"\"a\";\"b\"", "\r\n"},
      {"\"a\";", "\r\n"},
      {"\"a\";\"b", "\"\r\n"},
      {"\"a\";\"line\r\n", "\"\r\n"},            // a line break inside quotes
      {"\"a\";\"x\"\"\r\n\"\"y", "\"\r\n"},      // doubled quotes around a break
      {"\"a\";\"x\"\"", "\"\r\n"},               // a doubled quote, the field goes on
      {"\"a\";\"x\"\"\"", "\r\n"},               // a doubled quote, then the closing one
      {"\"a\";\"", "\"\r\n"},
      {"plain;text", "\r\n"},
      {"plain \"quote\" inside\r\n", ""},         // quotes inside a bare field are text
      {"\"ab\"cd;\"e", "\"\r\n"},
  };
  for (const auto& [text, closer] : cases) {
    CsvRecordEnd end;
    end.Feed(text);
    EXPECT_EQ(end.Closer(), closer) << text;
    // Fed in pieces, byte by byte, the answer is the same.
    CsvRecordEnd pieces;
    for (char c : text) pieces.Feed(std::string_view(&c, 1));
    EXPECT_EQ(pieces.Closer(), closer) << text;
  }
}

}  // namespace
}  // namespace vellox
