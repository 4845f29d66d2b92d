// Splitting an mbox file into its messages and unquoting their ">From " lines.
#include "mail/stores/mbox_file.h"

#include <gtest/gtest.h>

#include "mail/mail_error.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::TempDir;

// Drains a source into one string, reading at most room bytes per call until Read returns zero.
std::string ReadAll(ByteSource& source, size_t room) {
  std::string bytes;
  std::string buffer(room, '\0');
  while (const size_t got = source.Read(buffer.data(), room)) bytes.append(buffer.data(), got);
  return bytes;
}

// The small default buffer makes reads end mid-line, inside postmarks and quoted From lines.
std::vector<std::string> Messages(const std::string& path, size_t room = 7) {
  const MboxFile mbox(path);
  std::vector<std::string> messages;
  for (size_t i = 0; i < mbox.Messages().size(); ++i)
    messages.push_back(ReadAll(*mbox.Open(i), room));
  return messages;
}

// text is the whole file; messages are the expected contents, with postmark lines removed and one
// quote taken off each quoted From line.
struct MboxCase {
  const char* name;
  std::string text;
  std::vector<std::string> messages;
};

void PrintTo(const MboxCase& c, std::ostream* os) { *os << c.name; }

class MboxSplit : public ::testing::TestWithParam<MboxCase> {};

TEST_P(MboxSplit, GivesEachMessageUnquoted) {
  TempDir dir;
  EXPECT_EQ(Messages(dir.Write("box.mbox", GetParam().text)), GetParam().messages);
}

// The cases show that a From line starts a message only after a blank line, that the blank line
// before a postmark is not kept, that >From with no space after From stays as it is, and that a
// partial quote cut off by the end of the file is returned unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, MboxSplit,
    ::testing::Values(
        MboxCase{"QuotedLinesLoseOneQuoteAndAFromInAParagraphStays",
                 "From a@x Mon Jan  1 00:00:00 2024\nSubject: one\n\n>From here\n>>From there\n"
                 ">Fromage\n From x\nsaid:\nFrom inside a paragraph\n\n"
                 "From b@x Tue Jan  2 00:00:00 2024\nSubject: two\n\nbody\n\n",
                 {"Subject: one\n\nFrom here\n>From there\n>Fromage\n From x\nsaid:\n"
                  "From inside a paragraph\n",
                  "Subject: two\n\nbody\n"}},
        MboxCase{"CrLfLineEnds",
                 "From a\r\nSubject: one\r\n\r\n>From x\r\n\r\nFrom b\r\nSubject: two\r\n\r\ny\r\n",
                 {"Subject: one\r\n\r\nFrom x\r\n", "Subject: two\r\n\r\ny\r\n"}},
        MboxCase{"TextBeforeTheFirstPostmarkIsAMessage",
                 "Subject: stray\n\nno postmark\n\nFrom a\nSubject: one\n",
                 {"Subject: stray\n\nno postmark\n", "Subject: one\n"}},
        MboxCase{"BlankTextBeforeTheFirstPostmarkIsNot", "\n \n\nFrom a\nS: 1\n", {"S: 1\n"}},
        MboxCase{"EmptyFile", "", {}},
        MboxCase{"EmptyMessagesAndNoLastLineBreak", "From a\n\nFrom b\n\nFrom c\nS: 3\n\nlast",
                 {"", "", "S: 3\n\nlast"}},
        MboxCase{"QuotesHeldAtTheEndAreGivenBack", "From a\n\n>>Fro", {"\n>>Fro"}}),
    [](const auto& param) { return param.param.name; });

// Postmarks and quoted lines fall across the blocks the file is scanned and
// read in; two sources of one file are read turn about.
TEST(MboxFile, BlockBoundariesChangeNothing) {
  std::string text;
  std::vector<std::string> expected;
  for (int k = 0; k < 300; ++k) {
    std::string message = "Subject: " + std::to_string(k) + "\n\n";
    std::string quoted = message;
    // Message 150 is far longer than the rest, which hold 800 to 860 lines each.
    const int lines = k == 150 ? 40000 : 800 + k * 7 % 61;
    for (int i = 0; i < lines; ++i) {
      // Most of each short line is a quoted start: any cut lands in one.
      const std::string line =
          std::string(i % 3, '>') + "From " + std::string((i + k) % 4, 'x') + "\n";
      message += line;
      quoted += ">" + line;
    }
    expected.push_back(message);
    text += "From sender@x Mon Jan  1 00:00:00 2024\n" + quoted + "\n";
  }
  // Over 2 MiB, so the scan crosses many block boundaries.
  ASSERT_GT(text.size(), size_t{2} << 20);
  TempDir dir;
  const MboxFile mbox(dir.Write("big.mbox", text));
  ASSERT_EQ(mbox.Messages().size(), expected.size());
  // Each pair is opened before either is read, then read in alternation with 5000-byte and 3-byte
  // requests, so each source must keep its own position in the file.
  for (size_t i = 0; i + 1 < expected.size(); i += 2) {
    const std::unique_ptr<ByteSource> first = mbox.Open(i);
    const std::unique_ptr<ByteSource> second = mbox.Open(i + 1);
    std::string a, b;
    char buffer[5000];
    for (bool more = true; more;) {
      const size_t gotA = first->Read(buffer, sizeof buffer);
      a.append(buffer, gotA);
      const size_t gotB = second->Read(buffer, 3);
      b.append(buffer, gotB);
      // The loop stops only when both sources return zero in the same round.
      more = gotA + gotB > 0;
    }
    ASSERT_EQ(a, expected[i]) << "message " << i;
    ASSERT_EQ(b, expected[i + 1]) << "message " << i + 1;
  }
}

// Both a missing path and a directory fail at construction with MailError.
TEST(MboxFile, AFileThatCannotBeReadThrows) {
  TempDir dir;
  EXPECT_THROW(MboxFile(dir / "missing.mbox"), MailError);
  EXPECT_THROW(MboxFile(dir.Path()), MailError);
}

}  // namespace
}  // namespace vellox
