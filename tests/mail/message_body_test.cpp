// Reading the body: the three modes, part structure, and malformed input.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "mail/mail_error.h"
#include "mail/message.h"
#include "mail/message_file_source.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ReadFile;
using testing::TempDir;

using Lines = std::vector<std::string>;

using namespace std::string_literals;

// Messages are written here with LF and read as a stored file is.
void Load(Message& m, const std::string& data) {
  StringSource raw(data);
  MessageStreamSource source(raw);
  m.LoadFromMessageStream(source);
}

const TextPart& TextAt(const Message& m, size_t i) {
  return dynamic_cast<const TextPart&>(*m.Parts.at(i));
}
const AttachmentPart& FileAt(const Message& m, size_t i) {
  return dynamic_cast<const AttachmentPart&>(*m.Parts.at(i));
}
bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

TEST(MessageBody, SinglePartModes) {
  {
    Message m;  // quoted-printable single part: decoded, SinglePartBody
    Load(m,
         "MIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\n"
         "Content-Transfer-Encoding: quoted-printable\n\nCaf=C3=A9\n");
    EXPECT_TRUE(m.SinglePartBody);
    EXPECT_EQ(m.Body, Lines{"Caf\xC3\xA9"});
    EXPECT_TRUE(m.Parts.empty());
  }
  {
    Message m;  // an unknown transfer encoding makes the body an attachment
    Load(m,
         "MIME-Version: 1.0\nContent-Type: text/plain\nContent-Transfer-Encoding: x-custom\n\n"
         "one\ntwo\n");
    ASSERT_EQ(m.Parts.size(), 1u);
    EXPECT_EQ(ReadFile(FileAt(m, 0).DataPath()), "one\ntwo\n");
    EXPECT_EQ(FileAt(m, 0).ContentTransfer(), "x-custom");
  }
  {
    Message m;  // MIME without boundary: one text part in the body
    Load(m, "MIME-Version: 1.0\nContent-Type: text/html\n\n<p>hi</p>\n\n");
    EXPECT_TRUE(m.SinglePartBody);
    EXPECT_EQ(m.Body, (Lines{"<p>hi</p>", ""}));
  }
  {
    Message m;  // no MIME-Version: scan mode, lines as they come
    Load(m, "Subject: x\n\nline 1\n\nline 3\n\n");
    EXPECT_FALSE(m.SinglePartBody);
    EXPECT_EQ(m.Body, (Lines{"line 1", "", "line 3", ""}));
  }
}

TEST(MessageBody, AlternativeInMixedWithImage) {
  Message m;
  Load(m,
       "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"out\"\n\n"
       "preamble\n\n"
       "--out\nContent-Type: multipart/alternative; boundary=\"alt\"\n\n"
       "--alt\nContent-Type: text/plain; charset=iso-8859-1\n\nplain text\n\n"
       "--alt\nContent-Type: text/html; charset=\"utf-8\"\n\n<p>html</p>\n"
       "--alt--\n\n"
       "--out\nContent-Type: image/png\nContent-Transfer-Encoding: 7bit\n"
       "Content-ID: <img1>\nX-Custom: kept\n\nPNGDATA\n"
       "--out--\nepilogue\n");
  EXPECT_EQ(m.Body, (Lines{"preamble", "epilogue"}));
  ASSERT_EQ(m.Parts.size(), 4u);
  EXPECT_EQ(TextAt(m, 0).ContentType(), "multipart/alternative; boundary=alt");
  EXPECT_EQ(m.Parts[0]->ParentPart, -1);
  EXPECT_EQ(TextAt(m, 1).Body, Lines{"plain text"});  // the blank line before the boundary goes
  EXPECT_EQ(TextAt(m, 1).CharSet, "iso-8859-1");
  EXPECT_EQ(m.Parts[1]->ParentPart, 0);
  EXPECT_EQ(TextAt(m, 2).ContentType(), "text/html");
  EXPECT_EQ(TextAt(m, 2).CharSet, "utf-8");
  EXPECT_EQ(m.Parts[2]->ParentPart, 0);
  const AttachmentPart& image = FileAt(m, 3);
  EXPECT_EQ(image.ParentPart, -1);
  EXPECT_EQ(image.ContentID(), "<img1>");
  EXPECT_EQ(image.ExtraHeaders.ValueOf("X-Custom"), "kept");
  EXPECT_EQ(ReadFile(image.DataPath()), "PNGDATA");
  EXPECT_NE(image.DataPath().find("/Qvex"), std::string::npos);

  const std::string path = image.DataPath();
  EXPECT_TRUE(Exists(path));
  m.Clear();
  EXPECT_FALSE(Exists(path));  // the part owned its temporary file
}

TEST(MessageBody, PartKindsFromTypeAndDisposition) {
  Message m;
  Load(m,
       "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
       "--b\nContent-Type: text/plain\nContent-Disposition: attachment; filename=\"a.txt\"\n\nA\n"
       "--b\nContent-Type: text/plain\nContent-Disposition: inline; filename=\"b.txt\"\n\nB\n"
       "--b\n\nno type\n"
       "--b\nContent-Type: application/octet-stream\n"
       "Content-Disposition: attachment; filename=dir/evil:name.txt\n\nraw\n\nbytes\n"
       "--b--\n");
  ASSERT_EQ(m.Parts.size(), 4u);
  EXPECT_EQ(m.Parts[0]->Kind(), PartKind::Attachment);
  EXPECT_EQ(m.Parts[0]->FileName, "a.txt");
  EXPECT_EQ(m.Parts[1]->Kind(), PartKind::Text);
  EXPECT_EQ(m.Parts[1]->FileName, "b.txt");
  // no type is text/plain (RFC 2045 5.2): a text part
  EXPECT_EQ(m.Parts[2]->Kind(), PartKind::Text);
  EXPECT_EQ(m.Parts[2]->ContentType(), "text/plain");
  EXPECT_EQ(TextAt(m, 2).Body, Lines{"no type"});
  // the line end before the boundary is not content
  EXPECT_EQ(ReadFile(FileAt(m, 3).DataPath()), "raw\n\nbytes");
  EXPECT_EQ(m.Parts[3]->FileName, "evil_name.txt");
}

// Sloppy but readable headers: an empty parameter before the boundary, a
// transfer encoding followed by blanks.
// An attachment holds exactly the bytes between its header and the
// delimiter: the line end before the delimiter belongs to the delimiter, and
// binary content keeps its lone CR and LF bytes and its dots.
TEST(MessageBody, PartBytesAreExactlyWhatWasSent) {
  const std::string binary = "a\nb\rc\r\n.\r\n..d\n.\0e\r"s;
  Message m;
  Load(m,
       "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n"
       "--b\r\nContent-Type: text/plain\r\nContent-Disposition: attachment\r\n\r\nc\r\n"
       "--b\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n\r\n" +
           binary + "\r\n"
       "--b\r\nContent-Type: text/plain\r\n\r\ntext\r\n\r\n\r\n"
       "--b\r\nContent-Type: text/plain; name=q.txt\r\nContent-Disposition: attachment\r\n"
       "Content-Transfer-Encoding: quoted-printable\r\n\r\nsoft=\r\nbreak=\r\n"
       "--b--\r\n");
  ASSERT_EQ(m.Parts.size(), 4u);
  EXPECT_EQ(ReadFile(FileAt(m, 0).DataPath()), "c");
  EXPECT_EQ(ReadFile(FileAt(m, 1).DataPath()), binary);
  EXPECT_EQ(TextAt(m, 2).Body, (Lines{"text", ""}));  // the sender's own blank line stays
  EXPECT_EQ(ReadFile(FileAt(m, 3).DataPath()), "softbreak");

  Message single;  // a body that runs to the end of the file
  Load(single, "MIME-Version: 1.0\nContent-Type: application/octet-stream\n\nx\ny");
  ASSERT_EQ(single.Parts.size(), 1u);
  EXPECT_EQ(ReadFile(FileAt(single, 0).DataPath()), "x\ny");
}

// Parts sent as x-uuencode (or uuencode, x-uue) are decoded; the begin
// line names a part that has no name of its own.
TEST(MessageBody, UuencodedParts) {
  Message m;
  Load(m,
       "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
       "--b\nContent-Type: image/png; name=\"dot.png\"\nContent-Transfer-Encoding: x-uuencode\n\n"
       "begin 644 other.png\n#86)C\n`\nend\n"
       "--b\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: UUEncode \n\n"
       "\nbegin 600 notes.txt\n#86)C\n#9&5F\n`\nend\ntrailing text\n"
       "--b--\n");
  ASSERT_EQ(m.Parts.size(), 2u);
  EXPECT_EQ(ReadFile(FileAt(m, 0).DataPath()), "abc");
  EXPECT_EQ(m.Parts[0]->FileName, "dot.png");
  EXPECT_EQ(ReadFile(FileAt(m, 1).DataPath()), "abcdef");
  EXPECT_EQ(m.Parts[1]->FileName, "notes.txt");

  Message single;
  Load(single,
       "MIME-Version: 1.0\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: x-uue\n\n"
       "begin 644 x.bin\r\n#86)C\r\nend\r\n");
  ASSERT_EQ(single.Parts.size(), 1u);
  EXPECT_EQ(ReadFile(FileAt(single, 0).DataPath()), "abc");
}

// Inside a digest a part without a type is a message (RFC 2046 5.1.5);
// anywhere else it is text.
TEST(MessageBody, PartsWithoutTypeInDigestsAreMessages) {
  Message m;
  Load(m,
       "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=o\n\n"
       "--o\nContent-Type: multipart/digest; boundary=d\n\n"
       "--d\n\nSubject: one\n\nfirst\n"
       "--d\nContent-Type: text/plain\n\nplain\n"
       "--d--\n"
       "--o\nContent-Type: \n\nempty type\n"
       "--o--\n");
  ASSERT_EQ(m.Parts.size(), 4u);
  EXPECT_EQ(m.Parts[1]->Kind(), PartKind::Attachment);
  EXPECT_EQ(m.Parts[1]->ContentType(), "message/rfc822");
  EXPECT_EQ(ReadFile(FileAt(m, 1).DataPath()), "Subject: one\n\nfirst");
  EXPECT_EQ(m.Parts[2]->Kind(), PartKind::Text);
  EXPECT_EQ(m.Parts[3]->Kind(), PartKind::Text);
  EXPECT_EQ(m.Parts[3]->ContentType(), "text/plain");
  EXPECT_EQ(TextAt(m, 3).Body, Lines{"empty type"});
}

TEST(MessageBody, EmptyParameterAndBlankAfterTransferEncoding) {
  Message m;
  Load(m,
       "MIME-Version: 1.0\nContent-Type: multipart/mixed;; boundary=\"b\"\n\n"
       "--b\nContent-Type: text/plain\n\ntext\n"
       "--b\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: base64 \t\n\n"
       "QUJD\n--b--\n");
  ASSERT_EQ(m.Parts.size(), 2u);
  EXPECT_EQ(TextAt(m, 0).Body, Lines{"text"});
  EXPECT_EQ(ReadFile(FileAt(m, 1).DataPath()), "ABC");
  EXPECT_EQ(FileAt(m, 1).ContentTransfer(), "base64");
}

TEST(MessageBody, DamagedStructure) {
  {
    Message m;  // the closing boundary never comes
    Load(m,
         "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
         "--b\nContent-Type: text/plain\n\nfirst\nsecond");
    ASSERT_EQ(m.Parts.size(), 1u);
    EXPECT_EQ(TextAt(m, 0).Body, (Lines{"first", "second"}));
    EXPECT_EQ(m.Boundaries.Count(), 1u);
  }
  {
    Message m;  // no line matches the boundary: other text after it is no padding
    Load(m,
         "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n--b x\nx\n--bb\n");
    EXPECT_TRUE(m.Parts.empty());
    EXPECT_EQ(m.Body, (Lines{"--b x", "x", "--bb"}));
  }
  {
    Message m;  // raw part at data ending in a bare LF ends cleanly
    StringSource source(
        "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n"
        "--b\r\nContent-Type: application/octet-stream\r\n\r\nfirst\r\nlast line\n");
    m.LoadFromMessageStream(source);
    ASSERT_EQ(m.Parts.size(), 1u);
    EXPECT_EQ(ReadFile(FileAt(m, 0).DataPath()), "first\r\nlast line");
  }
}

// Delimiter lines may carry blanks (transport padding), and a delimiter of an
// outer multipart closes the inner ones left open.
TEST(MessageBody, DelimitersWithPaddingAndOpenInnerParts) {
  {
    Message m;
    Load(m,
         "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
         "--b \t\nContent-Type: text/plain\n\none\n--b\t\nContent-Type: text/plain\n\ntwo\n"
         "--b--  \nepilogue\n");
    ASSERT_EQ(m.Parts.size(), 2u);
    EXPECT_EQ(TextAt(m, 0).Body, Lines{"one"});
    EXPECT_EQ(TextAt(m, 1).Body, Lines{"two"});
    EXPECT_EQ(m.Body, Lines{"epilogue"});
  }
  {
    Message m;  // the inner closing delimiter never comes
    Load(m,
         "MIME-Version: 1.0\nContent-Type: multipart/related; boundary=o\n\n"
         "--o\nContent-Type: multipart/alternative; boundary=i\n\n"
         "--i\nContent-Type: text/plain\n\ninner\n"
         "--o\nContent-Type: image/png\nContent-Transfer-Encoding: base64\n\nUE5H\n--o--\n");
    ASSERT_EQ(m.Parts.size(), 3u);
    EXPECT_EQ(TextAt(m, 1).Body, Lines{"inner"});
    EXPECT_EQ(m.Parts[1]->ParentPart, 0);
    EXPECT_EQ(ReadFile(FileAt(m, 2).DataPath()), "PNG");
    EXPECT_EQ(m.Parts[2]->ParentPart, -1);
    EXPECT_EQ(m.Boundaries.Count(), 0u);
  }
  {
    Message m;  // an outer closing delimiter inside an inner part ends both
    Load(m,
         "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=o\n\n"
         "--o\nContent-Type: multipart/alternative; boundary=i\n\n"
         "--i\nContent-Type: text/plain\n\ninner\n--o--\nepilogue\n");
    ASSERT_EQ(m.Parts.size(), 2u);
    EXPECT_EQ(TextAt(m, 1).Body, Lines{"inner"});
    EXPECT_EQ(m.Boundaries.Count(), 0u);
    EXPECT_EQ(m.Body, Lines{"epilogue"});
  }
}

TEST(MessageBody, NulBytesAreDroppedFromTextOnly) {
  Message m;
  Load(m,
       "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
       "--b\nContent-Type: text/plain\n\nbefore\0after\n"
       "--b\nContent-Type: application/octet-stream\n\nA\0B\n--b--\n"s);
  ASSERT_EQ(m.Parts.size(), 2u);
  EXPECT_EQ(TextAt(m, 0).Body, Lines{"beforeafter"});
  EXPECT_EQ(ReadFile(FileAt(m, 1).DataPath()), std::string("A\0B", 3));
}

TEST(MessageBody, UuencodeStartsNeedAKnownScheme) {
  Message m;
  EXPECT_THROW(
      {
        try {
          Load(m, "Subject: x\n\nintro\nbegin 123 go\nwhat\nend\n");
        } catch (const MailError& e) {
          EXPECT_STREQ(e.what(), "Unrecognized UUE encoding scheme.");
          throw;
        }
      },
      MailError);
  EXPECT_EQ(m.Body, Lines{"intro"});
  EXPECT_TRUE(m.Parts.empty());  // the failed part and its file are gone
}

TEST(MessageBody, DeepNestingIsReadWithoutRecursion) {
  std::string data = "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b0\n\n";
  const int depth = 10000;
  for (int i = 0; i < depth; ++i)
    data += "--b" + std::to_string(i) + "\nContent-Type: multipart/mixed; boundary=b" +
            std::to_string(i + 1) + "\n\n";
  data += "--b" + std::to_string(depth) + "\nContent-Type: text/plain\n\nleaf\n";
  Message m;
  Load(m, data);
  ASSERT_EQ(m.Parts.size(), static_cast<size_t>(depth) + 1);
  EXPECT_EQ(m.Parts.back()->ParentPart, depth - 1);
  EXPECT_EQ(TextAt(m, depth).Body, Lines{"leaf"});
}

}  // namespace
}  // namespace vellox
