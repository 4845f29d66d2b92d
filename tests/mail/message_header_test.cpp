// The header block and the fields the message takes from it.
#include <gtest/gtest.h>

#include "mail/message.h"
#include "support/allocation_meter.h"

namespace vellox {
namespace {

void Load(Message& m, std::string data) {
  StringSource source(std::move(data));
  m.LoadFromMessageStream(source);
}

TEST(MessageHeaders, HeaderBlockWithoutLineBreakOrBody) {
  Message m;
  Load(m, "Subject: a");
  EXPECT_EQ(m.Headers.Lines(), std::vector<std::string>{"Subject: a"});
  EXPECT_EQ(m.Subject, "a");
  EXPECT_TRUE(m.Body.empty());
  EXPECT_TRUE(m.Parts.empty());
}

TEST(MessageHeaders, EmptyStreamGivesDefaults) {
  Message m;
  Load(m, "");
  EXPECT_EQ(m.Headers.Count(), 0u);
  EXPECT_EQ(m.ContentType, "text/plain");
  EXPECT_EQ(m.CharSet, "us-ascii");
  EXPECT_EQ(m.Encoding, MessageEncoding::PlainText);
  EXPECT_TRUE(m.Body.empty());
}

// A header line of many megabytes is held as it was read (in a buffer that
// grew for it) and as its decoded text, not once more for every step that
// copied it on the way.
TEST(MessageHeaders, LongHeaderLineIsNotCopiedOverAndOver) {
  const std::string subject(8 << 20, 's');
  std::string data = "Subject: " + subject + "\r\n\r\nbody\r\n";
  StringSource source(std::move(data));
  const testing::AllocationMeter meter;
  Message m;
  m.LoadFromMessageStream(source);
  EXPECT_EQ(m.Subject.size(), subject.size());
  EXPECT_LT(meter.Since().PeakBytes, 3 * subject.size() + subject.size() / 2);
}

struct ContentTypeCase {
  const char* header;
  const char* contentType;
  const char* charset;
  const char* boundary;
};

TEST(MessageHeaders, ContentTypeCharsetAndBoundary) {
  const ContentTypeCase cases[] = {
      {"text/html", "text/html", "us-ascii", ""},
      {"image/png", "image/png", "", ""},
      {"text/plain; charset=\"UTF-8\"; format=flowed", "text/plain; format=flowed", "UTF-8", ""},
      {"multipart/mixed; boundary=\"b1\"", "multipart/mixed", "", "b1"},
      {"multipart/related; boundary=\"b2\"; type=\"text/html\"",
       "multipart/related; type=\"text/html\"", "", "b2"},
  };
  for (const auto& c : cases) {
    Message m;
    Load(m, std::string("MIME-Version: 1.0\nContent-Type: ") + c.header + "\n\n");
    EXPECT_EQ(m.ContentType, c.contentType) << c.header;
    EXPECT_EQ(m.CharSet, c.charset) << c.header;
    EXPECT_EQ(m.Boundaries.TopBoundary(), c.boundary) << c.header;
    EXPECT_EQ(m.Boundaries.Count(), *c.boundary ? 1u : 0u);
    EXPECT_EQ(m.Boundaries.TopParent(), -1);
    EXPECT_EQ(m.Encoding, MessageEncoding::Mime);
  }
}

TEST(MessageHeaders, FoldedDuplicateAndCaseInsensitiveHeaders) {
  Message m;
  Load(m,
       "subject: part one\n part two\n\tand three\nSubject: second\nMessage-Id: 123.45\n"
       "In-Reply-To: <a@b>\nOrganization: Org\nReferences: <x@y> <z@w>\n"
       "Newsgroups: comp.mail, alt.test\nno colon line\n\n");
  EXPECT_EQ(m.Subject, "part one part two and three");
  EXPECT_EQ(m.MessageId, "<123.45>");
  EXPECT_EQ(m.InReplyTo, "<a@b>");
  EXPECT_EQ(m.Organization, "Org");
  EXPECT_EQ(m.References, "<x@y> <z@w>");
  EXPECT_EQ(m.NewsGroups, (std::vector<std::string>{"comp.mail", "alt.test"}));
  EXPECT_EQ(m.Headers.Count(), 10u);  // continuation lines stay separate
}

TEST(MessageHeaders, Priority) {
  struct {
    const char* headers;
    MessagePriority expected;
  } cases[] = {
      {"X-Priority: 1 (Highest)", MessagePriority::Highest}, {"X-Priority: 2", MessagePriority::High},
      {"X-Priority: 2 (High)", MessagePriority::Highest},    {"X-Priority: 4", MessagePriority::Low},
      {"X-Priority: 4 (Low)", MessagePriority::Lowest},      {"X-Priority: 9", MessagePriority::Normal},
      {"X-Priority: abc", MessagePriority::Normal},          {"Importance: low", MessagePriority::Lowest},
      {"Priority: urgent", MessagePriority::Highest},        {"Priority: non-urgent", MessagePriority::Lowest},
      {"X-MSMail-Priority: High", MessagePriority::Highest}, {"X-Priority: 99999999999999", MessagePriority::Normal},
      {"X-Priority:\nImportance: high", MessagePriority::Highest},
      {"Subject: none", MessagePriority::Normal},
  };
  for (const auto& c : cases) {
    Message m;
    Load(m, std::string(c.headers) + "\n\n");
    EXPECT_EQ(m.Priority, c.expected) << c.headers;
  }
}

TEST(MessageHeaders, FromAccessorAddsAnEmptyItem) {
  Message m;
  Load(m, "Subject: x\n\n");
  EXPECT_EQ(m.FromList.Count(), 0u);
  EXPECT_EQ(m.From().Text(), "");
  EXPECT_EQ(m.FromList.Count(), 1u);
}

TEST(MessageHeaders, DotLinesOfTheReaderStream) {
  Message m;
  Load(m, "Subject: x\n\n..x\nline\n.\nnot read\n");
  EXPECT_EQ(m.Body, (std::vector<std::string>{".x", "line"}));
}

// A raw 8-bit byte inside an encoded word is decoded by the word's charset
// only, not first read as windows-1252 and then decoded again.
TEST(MessageHeaders, RawBytesInEncodedWordsAreDecodedOnce) {
  Message m;
  Load(m, "Subject: =?iso-8859-1?Q?Die_Fr\xF6sche?=\nTo: Heinz =?iso-8859-1?Q?M\xFCller?= <h@x>\n\n");
  EXPECT_EQ(m.Subject, "Die Frösche");
  ASSERT_EQ(m.Recipients.Count(), 1u);
  EXPECT_EQ(m.Recipients[0].Name(), "Heinz Müller");
}

TEST(MessageHeaders, ReloadReplacesEverything) {
  Message m;
  Load(m, "Subject: one\nX-Priority: 1\nContent-Type: multipart/mixed; boundary=b\n\n");
  Load(m, "Subject: two\n\nbody\n");
  EXPECT_EQ(m.Subject, "two");
  EXPECT_EQ(m.Priority, MessagePriority::Normal);
  EXPECT_EQ(m.Boundaries.Count(), 0u);
  EXPECT_EQ(m.Body, std::vector<std::string>{"body"});
}

}  // namespace
}  // namespace vellox
