/*
 * Checks that TextLines splits text at every CR, LF or CRLF, keeps the lines in order, and joins
 * them back with a CRLF after each line.
 */
#include "mail/text_lines.h"

#include <gtest/gtest.h>

namespace vellox {
namespace {

using Lines = std::vector<std::string>;

TEST(TextLines, AssignCutsAtEveryLineEndAndJoinsWithCrLf) {
  const struct {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},  // a final line end adds no empty line
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"\r\n\n\r", {"", "", ""}},
      {"a\n\n", {"a", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
  };
  for (const auto& c : cases) {
    // A fresh object for each case keeps earlier lines from leaking into the next.
    TextLines lines;
    lines.Assign(c.text);
    EXPECT_EQ(lines, c.lines) << c.text;
    std::string joined;
    // The expected join puts CRLF after every line, so "a" gives "a\r\n" and no lines give an
    // empty string.
    for (const std::string& line : c.lines) joined += line + "\r\n";
    EXPECT_EQ(lines.Joined(), joined) << c.text;
    EXPECT_EQ(lines.size(), c.lines.size());
  }
}

TEST(TextLines, PushBackPopBackAndTake) {
  TextLines lines{"one", ""};
  lines.push_back("two\nthree");  // a line end inside ends a line there
  EXPECT_EQ(lines, (Lines{"one", "", "two", "three"}));
  EXPECT_EQ(lines.back(), "three");
  lines.pop_back();
  lines.pop_back();
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(lines, (Lines{"one", ""}));
  EXPECT_NE(lines, (Lines{"one"}));
  EXPECT_EQ(lines.TakeJoined(), "one\r\n\r\n");
  EXPECT_TRUE(lines.empty());
  // With no lines, back() yields an empty string rather than failing.
  EXPECT_EQ(lines.back(), "");
  lines.pop_back();  // nothing to take: no change
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace vellox
