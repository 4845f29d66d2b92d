#include "mail/mime/boundary_stack.h"
#include "mail/header_list.h"

#include <gtest/gtest.h>

#include "support/allocation_meter.h"

namespace vellox {
namespace {

TEST(HeaderList, LookupsUnfoldAndIgnoreCase) {
  HeaderList h;
  for (const char* line : {"Subject: part one", " part two", "\tpart three", "subject: second",
                           "no colon here", "Content-Type : text/plain", "X-Empty:"})
    h.Add(line);
  EXPECT_EQ(h.ValueOf("SUBJECT"), "part one part two part three");
  size_t next = 0;
  h.ValueAt(0, &next);
  EXPECT_EQ(next, 3u);
  EXPECT_EQ(h.IndexOfHeader("Content-Type"), 5);  // blanks before the colon: an old form
  EXPECT_EQ(h.ValueOf("content-type"), "text/plain");
  EXPECT_EQ(h.NameAt(4), "");
  EXPECT_EQ(h.ValueAt(4), "no colon here");
  EXPECT_EQ(h.ValueOf("X-Empty"), "");
  EXPECT_EQ(h.ValueAt(-1), "");
  EXPECT_EQ(h.ValueAt(99), "");
}

TEST(HeaderList, UnfoldingJoinsTrimmedPiecesWithOneSpace) {
  HeaderList h;
  for (const char* line : {"Subject:  \t", "  ", " one ", "\t", "\ttwo\t", " ", "X: y"}) h.Add(line);
  EXPECT_EQ(h.ValueOf("Subject"), "one two");
  std::string scratch;
  EXPECT_EQ(h.ValueViewOf("subject", scratch), "one two");
  EXPECT_EQ(h.ValueViewOf("X", scratch), "y");
  EXPECT_EQ(h.ValueViewOf("None", scratch), "");
}

// A header folded over thousands of lines is unfolded by appending each line
// once: what is allocated stays proportional to the header, where joining the
// value anew for every line allocated its size again and again.
TEST(HeaderList, UnfoldingALongFoldedHeaderIsLinear) {
  HeaderList h;
  h.Add("Subject: start");
  size_t size = 0;
  for (int i = 0; i < 5000; ++i) {
    h.Add(" word" + std::to_string(i) + " of a subject folded over five thousand lines");
    size += h[h.Count() - 1].size();
  }
  const testing::AllocationMeter meter;
  const std::string value = h.ValueOf("Subject");
  EXPECT_EQ(value.size(), std::string("start").size() + size);
  EXPECT_LT(meter.Since().Bytes, 4 * size);
}

TEST(BoundaryStack, MatchUnwindAndPath) {
  BoundaryStack b;
  EXPECT_EQ(b.TopBoundary(), "");
  EXPECT_EQ(b.Top(), nullptr);
  b.Push({"outer", nullptr, 0});
  b.Push({"mid", reinterpret_cast<MessagePart*>(&b), 2});
  b.Push({"inner", reinterpret_cast<MessagePart*>(&b), 1});
  EXPECT_EQ(b.PathTo(2), "2.1");
  EXPECT_EQ(b.PathTo(0), "");
  EXPECT_EQ(b.Match("--inner").Kind, DelimiterKind::Start);
  EXPECT_EQ(b.Match("--MID--").Kind, DelimiterKind::None);  // byte for byte
  const DelimiterMatch close = b.Match("--mid--  ");
  EXPECT_EQ(close.Kind, DelimiterKind::Close);
  EXPECT_EQ(close.Level, 1u);
  b.Unwind(close);
  EXPECT_EQ(b.Count(), 1u);
  EXPECT_EQ(b.TopBoundary(), "outer");
  EXPECT_EQ(b.Match("--inner").Kind, DelimiterKind::None);
}

}  // namespace
}  // namespace vellox
