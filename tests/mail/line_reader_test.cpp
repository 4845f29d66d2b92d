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

std::vector<std::string> ReadAll(const std::string& data, std::string_view terminator) {
  StringSource source(data);
  LineReader lines(source);
  std::vector<std::string> out;
  for (;;) {
    MessageLine line = lines.ReadMessageLine(terminator);
    if (line.endOfMessage) break;
    out.push_back(line.text);
  }
  EXPECT_THROW(lines.ReadLine(terminator), EndOfDataError);
  return out;
}

using Lines = std::vector<std::string>;

TEST(LineSource, SyntheticEndFollowsWhateverTheDataEndWith) {
  EXPECT_EQ(ReadAll("", kLF), Lines{""});
  EXPECT_EQ(ReadAll("a\r\nb\r\n", kLF), (Lines{"a", "b"}));
  EXPECT_EQ(ReadAll("a\nb", kLF), (Lines{"a", "b"}));
  EXPECT_EQ(ReadAll("a\r", kLF), Lines{"a"});
  EXPECT_EQ(ReadAll("..dot\r\n", kLF), Lines{".dot"});
}

TEST(LineSource, RawModeKeepsLoneLineEndsAndEndsCleanlyOnBareLF) {
  // Lone CR and LF stay inside a CR LF line; data ending in a bare LF still
  // end with the end-of-message line instead of a failure.
  EXPECT_EQ(ReadAll("a\nb\rc\r\nlast\n", kCRLF), (Lines{"a\nb\rc", "last"}));
  EXPECT_EQ(ReadAll("x\r", kCRLF), Lines{"x"});
  EXPECT_EQ(ReadAll("x", kCRLF), Lines{"x"});
}

TEST(LineSource, LinesLongerThanTheBufferAndSplitTerminators) {
  const std::string big(100000, 'x');
  EXPECT_EQ(ReadAll(big + "\r\n" + big + "\r\n", kCRLF), (Lines{big, big}));
  // a CR LF pair split across two 32 KiB reads is one terminator
  const std::string edge(32767, 'y');
  EXPECT_EQ(ReadAll(edge + "\r\nz\r\n", kCRLF), (Lines{edge, "z"}));
}

TEST(MessageFileSource, NormalisesLinesAndProtectsDots) {
  TempDir dir;
  const std::string path = dir.Write("m.eml", "A: 1\n\n.\n..x\ry\r\n\0z"s);
  MessageFileSource source(path);
  std::string out;
  char buf[7];  // small reads on purpose
  for (size_t n; (n = source.Read(buf, sizeof buf)) > 0;) out.append(buf, n);
  EXPECT_EQ(out, "A: 1\r\n\r\n..\r\n...x\r\ny\r\n\0z\r\n\r\n.\r\n\r\n"s);
  EXPECT_THROW(MessageFileSource(dir.Path() + "missing.eml"), MailError);
  EXPECT_THROW(MessageFileSource(dir.Path()), MailError);
}

}  // namespace
}  // namespace vellox
