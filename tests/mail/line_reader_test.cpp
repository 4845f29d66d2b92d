#include "mail/line_reader.h"

#include <gtest/gtest.h>

#include "mail/mail_error.h"
#include "mail/message_file_source.h"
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
    if (line.endOfMessage) break;
    std::string end = line.ending == "\r\n" ? "CRLF" : line.ending == "\n" ? "LF" : line.ending == "\r" ? "CR" : "";
    out.push_back(line.text + "|" + end);
  }
  EXPECT_THROW(lines.ReadLine(), EndOfDataError);
  return out;
}

using Lines = std::vector<std::string>;

TEST(LineSource, EveryLineEndIsOneAndIsReported) {
  EXPECT_EQ(ReadAll("a\r\nb\nc\rd\r\n"), (Lines{"a|CRLF", "b|LF", "c|CR", "d|CRLF"}));
  EXPECT_EQ(ReadAll("\r\r\n\n"), (Lines{"|CR", "|CRLF", "|LF"}));
  EXPECT_EQ(ReadAll("..dot\r\n"), Lines{".dot|CRLF"});
}

TEST(LineSource, SyntheticEndFollowsWhateverTheDataEndWith) {
  EXPECT_EQ(ReadAll(""), Lines{"|CRLF"});
  EXPECT_EQ(ReadAll("a\nb"), (Lines{"a|LF", "b|CRLF"}));
  EXPECT_EQ(ReadAll("a\n"), Lines{"a|LF"});
  EXPECT_EQ(ReadAll("a\r"), Lines{"a|CRLF"});  // the synthetic LF joins the lone CR
}

TEST(LineSource, LinesLongerThanTheBufferAndSplitLineEnds) {
  const std::string big(100000, 'x');
  EXPECT_EQ(ReadAll(big + "\r\n" + big + "\n"), (Lines{big + "|CRLF", big + "|LF"}));
  // a CR LF pair split across two 32 KiB reads is one line end; a CR at the
  // end of a read with something else after it is a line end of its own
  const std::string edge(32767, 'y');
  EXPECT_EQ(ReadAll(edge + "\r\nz\r\n"), (Lines{edge + "|CRLF", "z|CRLF"}));
  EXPECT_EQ(ReadAll(edge + "\rz\r\n"), (Lines{edge + "|CR", "z|CRLF"}));
}

TEST(MessageFileSource, KeepsLineEndsAndProtectsDots) {
  TempDir dir;
  const std::string path = dir.Write("m.eml", "A: 1\n\n.\n..x\r.y\r\n\0z"s);
  MessageFileSource source(path);
  std::string out;
  char buf[7];  // small reads on purpose
  for (size_t n; (n = source.Read(buf, sizeof buf)) > 0;) out.append(buf, n);
  EXPECT_EQ(out, "A: 1\n\n..\n...x\r..y\r\n\0z\r\n.\r\n\r\n"s);

  // dots in a later read of the file, one of them its very first byte
  const std::string first = "A: 1\n\n" + std::string(65536 - 7, 'x') + "\n";
  const std::string big = dir.Write("big.eml", first + ".y\nz\r.w\n.");
  MessageFileSource bigSource(big);
  std::string bigOut;
  for (size_t n; (n = bigSource.Read(buf, sizeof buf)) > 0;) bigOut.append(buf, n);
  EXPECT_EQ(bigOut, first + "..y\nz\r..w\n..\r\n.\r\n\r\n");

  // all header, no final line end: the empty line that ends the header comes too
  for (const auto& [file, stream] : {std::pair{"A: 1\r\nB: 2"s, "A: 1\r\nB: 2\r\n\r\n.\r\n\r\n"s},
                                     std::pair{"A: 1\r\nB: 2\r\n"s, "A: 1\r\nB: 2\r\n\r\n.\r\n\r\n"s}}) {
    StringSource raw(file);
    MessageStreamSource headerOnly(raw);
    std::string got;
    for (size_t n; (n = headerOnly.Read(buf, sizeof buf)) > 0;) got.append(buf, n);
    EXPECT_EQ(got, stream) << file;
  }
  EXPECT_THROW(MessageFileSource(dir.Path() + "missing.eml"), MailError);
  EXPECT_THROW(MessageFileSource(dir.Path()), MailError);
}

}  // namespace
}  // namespace vellox
