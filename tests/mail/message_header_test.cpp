// The header block and the fields the message takes from it.
#include <gtest/gtest.h>

#include "mail/message.h"
#include "mail/mime/message_reader.h"
#include "support/allocation_meter.h"

namespace vellox {
namespace {

Message Load(std::string data) {
  StringSource source(std::move(data));
  return ReadMessage(source);
}

TEST(MessageHeaders, HeaderBlockWithoutLineBreakOrBody) {
  const Message m = Load("Subject: a");
  EXPECT_EQ(m.Headers.Lines(), std::vector<std::string>{"Subject: a"});
  EXPECT_EQ(m.Subject, "a");
  EXPECT_TRUE(m.Text.empty());
  EXPECT_TRUE(m.Children.empty());
}

TEST(MessageHeaders, EmptyStreamGivesDefaults) {
  const Message m = Load("");
  EXPECT_EQ(m.Headers.Count(), 0u);
  EXPECT_EQ(m.Mime.Type.MediaType(), "text/plain");
  EXPECT_EQ(m.Mime.Charset, "us-ascii");
  EXPECT_FALSE(m.IsMime);
  EXPECT_TRUE(m.Text.empty());
  EXPECT_TRUE(m.Defects.empty());
}

// A header line of many megabytes is held as it was read (in a buffer that
// grew for it) and as its decoded text, not once more for every step that
// copied it on the way.
TEST(MessageHeaders, LongHeaderLineIsNotCopiedOverAndOver) {
  const std::string subject(8 << 20, 's');
  std::string data = "Subject: " + subject + "\r\n\r\nbody\r\n";
  StringSource source(std::move(data));
  const testing::AllocationMeter meter;
  const Message m = ReadMessage(source);
  EXPECT_EQ(m.Subject.size(), subject.size());
  EXPECT_LT(meter.Since().PeakBytes, 3 * subject.size() + subject.size() / 2);
}

struct ContentTypeCase {
  const char* header;
  const char* mediaType;
  const char* charset;
  const char* boundary;
};

// The type is read once into a value: its media type, its parameters (RFC
// 2231 sections joined and decoded), and the default for what is no type.
TEST(MessageHeaders, ContentTypeIsReadOnceIntoAValue) {
  const ContentTypeCase cases[] = {
      {"text/html", "text/html", "us-ascii", ""},
      {"image/png", "image/png", "", ""},
      {"text/plain; charset=\"UTF-8\"; format=flowed", "text/plain", "UTF-8", ""},
      {"multipart/mixed; boundary=\"b1\"", "multipart/mixed", "", "b1"},
      {"multipart/related; boundary*0=\"b\"; boundary*1=\"2\"; type=\"text/html\"",
       "multipart/related", "", "b2"},
      {"text; charset=koi8-r", "text/plain", "koi8-r", ""},  // no subtype: the default type
      {"", "text/plain", "us-ascii", ""},
  };
  for (const auto& c : cases) {
    const Message m = Load(std::string("MIME-Version: 1.0\nContent-Type: ") + c.header + "\n\n");
    EXPECT_EQ(m.Mime.Type.MediaType(), c.mediaType) << c.header;
    EXPECT_EQ(m.Mime.Charset, c.charset) << c.header;
    EXPECT_EQ(m.Mime.Type.Param("boundary"), c.boundary) << c.header;
    EXPECT_TRUE(m.IsMime);
  }
}

TEST(MessageHeaders, FoldedDuplicateAndCaseInsensitiveHeaders) {
  const Message m = Load(
       "subject: part one\n part two\n\tand three\nSubject: second\nMessage-Id: 123.45\n"
       "In-Reply-To: <a@b>\nOrganization: Org\nReferences: <x@y> <z@w>\n"
       "Newsgroups: comp.mail, alt.test\n\n");
  EXPECT_EQ(m.Subject, "part one part two and three");
  EXPECT_EQ(m.MessageId, "<123.45>");
  EXPECT_EQ(m.InReplyTo, "<a@b>");
  EXPECT_EQ(m.Organization, "Org");
  EXPECT_EQ(m.References, "<x@y> <z@w>");
  EXPECT_EQ(m.Newsgroups, (std::vector<std::string>{"comp.mail", "alt.test"}));
  EXPECT_EQ(m.Headers.Count(), 9u);  // continuation lines stay separate
}

// A line that is no field ends the header block: its sender left out the
// empty line, and the text from there on is the body, kept, with a defect.
// A first line in mbox's "From " form is an envelope line, not the body.
TEST(MessageHeaders, HeaderBlockWithoutEmptyLine) {
  struct Case {
    const char* data;
    size_t headerLines;
    std::vector<std::string> body;
    const char* subject;
    bool defect;
  } cases[] = {
      {"Subject: hi\nFrom: a@x\nHello Bob,\nthe text.\n", 2, {"Hello Bob,", "the text."}, "hi", true},
      {"Subject: hi\nContent-Type: text/plain;\ncharset=utf-8\n\nbody\n", 3, {"body"}, "hi", false},
      {"From a@x Mon Jan  1 10:00:00 2024\nSubject: hi\n\nbody\n", 2, {"body"}, "hi", false},
      {"Subject : old form\n\nbody\n", 1, {"body"}, "old form", false},
      // a stray line between two fields is noise, not the body
      {"Received: from a\nby b with SMTP\nSubject: hi\n\nbody\n", 3, {"body"}, "hi", false},
      {"DKIM-Signature: a\n08LQBMtH5c\nGRq6OaIHa9\nSubject: hi\n\nbody\n", 4, {"body"}, "hi", false},
      {"\xEF\xBB\xBFSubject: hi\n\nbody\n", 1, {"body"}, "hi", false},
      {"  \nSubject: hi\n\nbody\n", 2, {"body"}, "hi", false},
  };
  for (const Case& c : cases) {
    const Message m = Load(c.data);
    EXPECT_EQ(m.Headers.Count(), c.headerLines) << c.data;
    EXPECT_EQ(m.Text, c.body) << c.data;
    EXPECT_EQ(m.Subject, c.subject) << c.data;
    ASSERT_EQ(m.Defects.size(), c.defect ? 1u : 0u) << c.data;
    if (c.defect) {
      EXPECT_EQ(m.Defects[0].Kind, DefectKind::MissingHeaderBodySeparator);
    }
  }
  // The same rule for a MIME message read as one part, and for a part.
  const Message single = Load("MIME-Version: 1.0\nContent-Type: text/plain\nkept text\n");
  EXPECT_EQ(single.Text, TextLines({"kept text"}));
  const Message parts = Load(
      "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
      "--b\nContent-Type: text/plain\npart text\n--b--\n");
  ASSERT_EQ(parts.Children.size(), 1u);
  EXPECT_EQ(parts.Children[0]->Text, TextLines({"part text"}));
  ASSERT_EQ(parts.Defects.size(), 1u);
  EXPECT_EQ(parts.Defects[0].Kind, DefectKind::MissingHeaderBodySeparator);
  EXPECT_EQ(parts.Defects[0].Part, "1");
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
    const Message m = Load(std::string(c.headers) + "\n\n");
    EXPECT_EQ(m.Priority, c.expected) << c.headers;
  }
}

// Raw 8-bit header bytes of a legacy sender are read in the charset its
// first text part declares; without one, valid UTF-8 runs stay and other
// bytes are read as windows-1252.
TEST(MessageHeaders, RawHeaderBytesTakeTheFirstTextPartsCharset) {
  const std::string subject = "Subject: \xC7\xD1\xB1\xDB \xC6\xED\xC1\xF6\n";  // EUC-KR
  const std::string korean = "\xED\x95\x9C\xEA\xB8\x80 \xED\x8E\xB8\xEC\xA7\x80";
  EXPECT_EQ(Load(subject + "MIME-Version: 1.0\nContent-Type: text/plain; charset=euc-kr\n\nx\n").Subject,
            korean);
  EXPECT_EQ(Load(subject + "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
                           "--b\nContent-Type: text/plain; charset=EUC-KR\n\nx\n--b--\n")
                .Subject,
            korean);
  const Message unlabelled = Load("Subject: caf\xE9 \xC3\xA9t\xC3\xA9\n\nx\n");
  EXPECT_EQ(unlabelled.Subject, "caf\xC3\xA9 \xC3\xA9t\xC3\xA9");
}

TEST(MessageHeaders, AddressFieldsAreLists) {
  const Message m = Load("From: a@x\nTo: \"Doe, J\" <j@x>, k@x\nCc: undisclosed:;\n\n");
  ASSERT_EQ(m.From.size(), 1u);
  EXPECT_EQ(m.From[0].Address(), "a@x");
  ASSERT_EQ(m.To.size(), 2u);
  EXPECT_EQ(m.To[0].Name(), "Doe, J");
  EXPECT_EQ(m.To[1].Address(), "k@x");
  ASSERT_EQ(m.Cc.size(), 1u);  // the group, without members
  EXPECT_TRUE(m.Cc[0].IsGroupOnly());
  EXPECT_EQ(m.Cc[0].Group(), "undisclosed");
  EXPECT_TRUE(Load("Subject: x\n\n").From.empty());
}

// A raw 8-bit byte inside an encoded word is decoded by the word's charset
// only, not first read as windows-1252 and then decoded again.
TEST(MessageHeaders, RawBytesInEncodedWordsAreDecodedOnce) {
  const Message m = Load("Subject: =?iso-8859-1?Q?Die_Fr\xF6sche?=\nTo: Heinz =?iso-8859-1?Q?M\xFCller?= <h@x>\n\n");
  EXPECT_EQ(m.Subject, "Die Frösche");
  ASSERT_EQ(m.To.size(), 1u);
  EXPECT_EQ(m.To[0].Name(), "Heinz Müller");
}

}  // namespace
}  // namespace vellox
