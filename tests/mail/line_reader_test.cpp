#include "mail/mime/line_reader.h"

#include <gtest/gtest.h>

#include "mail/mail_error.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ReadFile;
using testing::TempDir;

using namespace std::string_literals;

// Each line as its text, then "|" and its line end written out.
std::vector<std::string> ReadAll(const std::string& data) {
  StringSource source(data);
  LineReader lines(source);
  std::vector<std::string> out;
  for (;;) {
    MessageLine line = lines.ReadMessageLine();
    if (line.EndOfMessage) break;
    std::string end = line.Ending == "\r\n" ? "CRLF" : line.Ending == "\n" ? "LF" : line.Ending == "\r" ? "CR" : "";
    out.push_back(line.Text + "|" + end);
  }
  // The end stays the end.
  EXPECT_TRUE(lines.ReadMessageLine().EndOfMessage);
  return out;
}

using Lines = std::vector<std::string>;

TEST(LineSource, EveryLineEndIsOneAndIsReported) {
  EXPECT_EQ(ReadAll("a\r\nb\nc\rd\r\n"), (Lines{"a|CRLF", "b|LF", "c|CR", "d|CRLF", "|"}));
  EXPECT_EQ(ReadAll("\r\r\n\n"), (Lines{"|CR", "|CRLF", "|LF", "|"}));
}

// A stored file is not an SMTP stream: dots are content like any other byte.
TEST(LineSource, DotsAreContent) {
  EXPECT_EQ(ReadAll("..dot\r\n.\r\nafter"), (Lines{"..dot|CRLF", ".|CRLF", "after|"}));
}

TEST(LineSource, TheLastLineIsWhatFollowsTheLastLineEnd) {
  EXPECT_EQ(ReadAll(""), Lines{"|"});
  EXPECT_EQ(ReadAll("a\nb"), (Lines{"a|LF", "b|"}));
  EXPECT_EQ(ReadAll("a\n"), (Lines{"a|LF", "|"}));
  EXPECT_EQ(ReadAll("a\r"), (Lines{"a|CR", "|"}));  // a lone CR at the very end ends its line
}

TEST(LineSource, LinesLongerThanTheBufferAndSplitLineEnds) {
  const std::string big(100000, 'x');
  EXPECT_EQ(ReadAll(big + "\r\n" + big + "\n"), (Lines{big + "|CRLF", big + "|LF", "|"}));
  // a CR LF pair split across two 32 KiB reads is one line end; a CR at the
  // end of a read with something else after it is a line end of its own
  const std::string edge(32767, 'y');
  EXPECT_EQ(ReadAll(edge + "\r\nz\r\n"), (Lines{edge + "|CRLF", "z|CRLF", "|"}));
  EXPECT_EQ(ReadAll(edge + "\rz\r\n"), (Lines{edge + "|CR", "z|CRLF", "|"}));
}

// Blocks of plain lines stop before a line that may be a delimiter and never
// hold the last line, which has no line end.
TEST(LineSource, PlainLinesStopBeforeDashesAndTheLastLine) {
  StringSource source("a\n.b\n--x\nc\nd");
  LineReader lines(source);
  EXPECT_EQ(lines.ReadPlainLines(), "a\n.b\n");
  EXPECT_EQ(lines.ReadPlainLines(), "");
  EXPECT_EQ(lines.ReadMessageLine().Text, "--x");
  EXPECT_EQ(lines.ReadPlainLines(), "c\n");
  EXPECT_EQ(lines.ReadPlainLines(), "");
  EXPECT_EQ(lines.ReadMessageLine().Text, "d");
  EXPECT_TRUE(lines.ReadMessageLine().EndOfMessage);
}

TEST(FileSource, MissingFileOrFolderIsAnError) {
  TempDir dir;
  EXPECT_THROW(FileSource(dir.Path() + "missing.eml"), MailError);
  EXPECT_THROW(FileSource(dir.Path()), MailError);
}

}  // namespace
}  // namespace vellox

namespace vellox {
namespace {

// The copy a multipart/signed keeps: every line end made CR LF, lines read
// in blocks or one by one alike, and the last line read (the delimiter) and
// the line end before it left out; lines given back are copied once.
TEST(LineCopy, CopiesLinesWithCrLfUpToTheLastLineRead) {
  const std::string data = "H: v\rplain\nplain two\r\n-dash\r\n\r\n--boundary\r\nafter\r\n";
  StringSource source(data);
  LineReader lines(source);
  StringSink sink;
  LineCopy copy(sink);
  lines.AddCopy(copy);
  MessageLine line = lines.ReadMessageLine();  // "H: v"
  lines.PutBack(line);
  EXPECT_EQ(lines.ReadMessageLine().Text, "H: v");
  for (;;) {
    if (!lines.ReadPlainLines().empty()) continue;
    lines.ReadMessageLine(line);
    if (line.Text == "--boundary") break;
  }
  lines.RemoveCopy(copy);
  lines.ReadMessageLine(line);
  EXPECT_EQ(line.Text, "after");
  EXPECT_EQ(sink.Data(), "H: v\r\nplain\r\nplain two\r\n-dash\r\n");
}

}  // namespace
}  // namespace vellox
