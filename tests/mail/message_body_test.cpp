// Reading the body: the three modes, part structure, and malformed input.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "mail/mail_error.h"
#include "mail/message.h"
#include "mail/mime/message_reader.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ReadFile;
using testing::TempDir;

using Lines = std::vector<std::string>;

using namespace std::string_literals;

// Messages are written here with LF and read as a stored file is.
Message Load(const std::string& data) {
  StringSource source(data);
  return ReadMessage(source);
}

// The parts in file order, a multipart before its children.
std::vector<const MessagePart*> Flat(const Message& m) {
  std::vector<const MessagePart*> parts;
  ForEachPart(m.Children, [&parts](const MessagePart& part, size_t, size_t) { parts.push_back(&part); });
  return parts;
}
const MessagePart& TextAt(const Message& m, size_t i) {
  const MessagePart& part = *Flat(m).at(i);
  EXPECT_NE(part.Kind, PartKind::Data);
  return part;
}
const MessagePart& FileAt(const Message& m, size_t i) {
  const MessagePart& part = *Flat(m).at(i);
  EXPECT_EQ(part.Kind, PartKind::Data);
  return part;
}
bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

TEST(MessageBody, SinglePartModes) {
  {
    // quoted-printable single part: decoded, SinglePartBody
    const Message m = Load("MIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\n"
         "Content-Transfer-Encoding: quoted-printable\n\nCaf=C3=A9\n");
    EXPECT_TRUE(m.SinglePartBody);
    EXPECT_EQ(m.Text, Lines{"Caf\xC3\xA9"});
    EXPECT_TRUE(m.Children.empty());
  }
  {
    // an unknown transfer encoding makes the body a file: the message is
    // the root part, and that part is a file
    const Message m = Load("MIME-Version: 1.0\nContent-Type: text/plain\nContent-Transfer-Encoding: x-custom\n\n"
         "one\ntwo\n");
    EXPECT_EQ(m.Kind, PartKind::Data);
    EXPECT_TRUE(m.Children.empty());
    EXPECT_EQ(ReadFile(m.Data.Path()), "one\ntwo\n");
    EXPECT_EQ(m.TransferEncoding, "x-custom");
  }
  {
    // MIME without boundary: one text part in the body
    const Message m = Load("MIME-Version: 1.0\nContent-Type: text/html\n\n<p>hi</p>\n\n");
    EXPECT_TRUE(m.SinglePartBody);
    EXPECT_EQ(m.Text, (Lines{"<p>hi</p>", ""}));
  }
  {
    // no MIME-Version: scan mode, lines as they come
    const Message m = Load("Subject: x\n\nline 1\n\nline 3\n\n");
    EXPECT_FALSE(m.SinglePartBody);
    EXPECT_EQ(m.Text, (Lines{"line 1", "", "line 3", ""}));
  }
}

TEST(MessageBody, AlternativeInMixedWithImage) {
  const Message m = Load(
       "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"out\"\n\n"
       "preamble\n\n"
       "--out\nContent-Type: multipart/alternative; boundary=\"alt\"\n\n"
       "--alt\nContent-Type: text/plain; charset=iso-8859-1\n\nplain text\n\n"
       "--alt\nContent-Type: text/html; charset=\"utf-8\"\n\n<p>html</p>\n"
       "--alt--\n\n"
       "--out\nContent-Type: image/png\nContent-Transfer-Encoding: 7bit\n"
       "Content-ID: <img1>\nX-Custom: kept\n\nPNGDATA\n"
       "--out--\nepilogue\n");
  EXPECT_EQ(m.Text, (Lines{"preamble", "epilogue"}));
  // The alternative holds its two texts; the picture follows it in the mixed.
  ASSERT_EQ(m.Children.size(), 2u);
  const MessagePart& alternative = *m.Children[0];
  EXPECT_EQ(alternative.Kind, PartKind::Multipart);
  EXPECT_EQ(alternative.Mime.Type.MediaType(), "multipart/alternative");
  EXPECT_EQ(alternative.Mime.Type.Param("boundary"), "alt");
  ASSERT_EQ(alternative.Children.size(), 2u);
  EXPECT_EQ(alternative.Children[0]->Text, Lines{"plain text"});  // the blank line before the boundary goes
  EXPECT_EQ(alternative.Children[0]->Mime.Charset, "iso-8859-1");
  EXPECT_EQ(alternative.Children[1]->Mime.Type.MediaType(), "text/html");
  EXPECT_EQ(alternative.Children[1]->Mime.Charset, "utf-8");
  const MessagePart& image = *m.Children[1];
  EXPECT_EQ(image.Kind, PartKind::Data);
  EXPECT_EQ(image.Mime.ContentId, "<img1>");
  ASSERT_EQ(image.Headers.Count(), 4u);  // the header lines as read
  EXPECT_EQ(image.Headers[3], "X-Custom: kept");
  EXPECT_EQ(image.Headers.ValueOf("x-custom"), "kept");
  EXPECT_EQ(ReadFile(image.Data.Path()), "PNGDATA");
  EXPECT_EQ(image.Data.Size(), 7u);
  EXPECT_NE(image.Data.Path().find("/Qvex"), std::string::npos);
  EXPECT_TRUE(m.Defects.empty());
}

// A delimiter is the boundary byte for byte: a line that differs only in
// case is the part's text, not the start of another part.
TEST(MessageBody, BoundaryComparedExactly) {
  const Message m = Load(
      "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"Part_X\"\n\n"
      "--Part_X\nContent-Type: text/plain\n\nabove\n--part_x\nbelow\n"
      "--Part_X \t\nContent-Type: text/plain\n\nsecond\n"
      "--Part_X--\n");
  ASSERT_EQ(m.Children.size(), 2u);
  EXPECT_EQ(m.Children[0]->Text, (Lines{"above", "--part_x", "below"}));
  EXPECT_EQ(m.Children[1]->Text, Lines{"second"});  // trailing blanks still allowed
  EXPECT_TRUE(m.Defects.empty());
}

TEST(MessageBody, PartsOwnTheirDataFiles) {
  std::string path;
  {
    const Message m = Load(
        "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
        "--b\nContent-Type: multipart/mixed; boundary=c\n\n"
        "--c\nContent-Type: image/png\n\nPNG\n--c--\n--b--\n");
    path = FileAt(m, 1).Data.Path();
    EXPECT_TRUE(Exists(path));
    Message moved = std::move(const_cast<Message&>(m));
    EXPECT_TRUE(Exists(path));  // a moved message keeps its files
  }
  EXPECT_FALSE(Exists(path));
}

TEST(MessageBody, PartKindsFromTypeAndDisposition) {
  const Message m = Load(
       "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
       "--b\nContent-Type: text/plain\nContent-Disposition: attachment; filename=\"a.txt\"\n\nA\n"
       "--b\nContent-Type: text/plain\nContent-Disposition: inline; filename=\"b.txt\"\n\nB\n"
       "--b\n\nno type\n"
       "--b\nContent-Type: application/octet-stream\n"
       "Content-Disposition: attachment; filename=dir/evil:name.txt\n\nraw\n\nbytes\n"
       "--b--\n");
  ASSERT_EQ(m.Children.size(), 4u);
  EXPECT_EQ(m.Children[0]->Kind, PartKind::Data);
  EXPECT_EQ(m.Children[0]->FileName, "a.txt");
  EXPECT_EQ(m.Children[1]->Kind, PartKind::Text);
  EXPECT_EQ(m.Children[1]->FileName, "b.txt");
  // no type is text/plain (RFC 2045 5.2): a text part
  EXPECT_EQ(m.Children[2]->Kind, PartKind::Text);
  EXPECT_EQ(m.Children[2]->Mime.Type.MediaType(), "text/plain");
  EXPECT_EQ(TextAt(m, 2).Text, Lines{"no type"});
  // the line end before the boundary is not content
  EXPECT_EQ(ReadFile(FileAt(m, 3).Data.Path()), "raw\n\nbytes");
  EXPECT_EQ(m.Children[3]->FileName, "evil_name.txt");
}

// Sloppy but readable headers: an empty parameter before the boundary, a
// transfer encoding followed by blanks.
// An attachment holds exactly the bytes between its header and the
// delimiter: the line end before the delimiter belongs to the delimiter, and
// binary content keeps its lone CR and LF bytes and its dots.
TEST(MessageBody, PartBytesAreExactlyWhatWasSent) {
  const std::string binary = "a\nb\rc\r\n.\r\n..d\n.\0e\r"s;
  const Message m = Load(
       "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n"
       "--b\r\nContent-Type: text/plain\r\nContent-Disposition: attachment\r\n\r\nc\r\n"
       "--b\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n\r\n" +
           binary + "\r\n"
       "--b\r\nContent-Type: text/plain\r\n\r\ntext\r\n\r\n\r\n"
       "--b\r\nContent-Type: text/plain; name=q.txt\r\nContent-Disposition: attachment\r\n"
       "Content-Transfer-Encoding: quoted-printable\r\n\r\nsoft=\r\nbreak=\r\n"
       "--b--\r\n");
  ASSERT_EQ(m.Children.size(), 4u);
  EXPECT_EQ(ReadFile(FileAt(m, 0).Data.Path()), "c");
  EXPECT_EQ(ReadFile(FileAt(m, 1).Data.Path()), binary);
  EXPECT_EQ(TextAt(m, 2).Text, (Lines{"text", ""}));  // the sender's own blank line stays
  EXPECT_EQ(ReadFile(FileAt(m, 3).Data.Path()), "softbreak");

  // a body that runs to the end of the file

  const Message single = Load("MIME-Version: 1.0\nContent-Type: application/octet-stream\n\nx\ny");
  EXPECT_EQ(single.Kind, PartKind::Data);
  EXPECT_EQ(ReadFile(single.Data.Path()), "x\ny");
}

// Parts sent as x-uuencode (or uuencode, x-uue) are decoded; the begin
// line names a part that has no name of its own.
TEST(MessageBody, UuencodedParts) {
  const Message m = Load(
       "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
       "--b\nContent-Type: image/png; name=\"dot.png\"\nContent-Transfer-Encoding: x-uuencode\n\n"
       "begin 644 other.png\n#86)C\n`\nend\n"
       "--b\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: UUEncode \n\n"
       "\nbegin 600 notes.txt\n#86)C\n#9&5F\n`\nend\ntrailing text\n"
       "--b--\n");
  ASSERT_EQ(m.Children.size(), 2u);
  EXPECT_EQ(ReadFile(FileAt(m, 0).Data.Path()), "abc");
  EXPECT_EQ(m.Children[0]->FileName, "dot.png");
  EXPECT_EQ(ReadFile(FileAt(m, 1).Data.Path()), "abcdef");
  EXPECT_EQ(m.Children[1]->FileName, "notes.txt");

  const Message single = Load(
       "MIME-Version: 1.0\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: x-uue\n\n"
       "begin 644 x.bin\r\n#86)C\r\nend\r\n");
  EXPECT_EQ(single.Kind, PartKind::Data);
  EXPECT_EQ(ReadFile(single.Data.Path()), "abc");
  EXPECT_EQ(single.FileName, "x.bin");
}

// Inside a digest a part without a type is a message (RFC 2046 5.1.5);
// anywhere else it is text.
TEST(MessageBody, PartsWithoutTypeInDigestsAreMessages) {
  const Message m = Load(
       "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=o\n\n"
       "--o\nContent-Type: multipart/digest; boundary=d\n\n"
       "--d\n\nSubject: one\n\nfirst\n"
       "--d\nContent-Type: text/plain\n\nplain\n"
       "--d--\n"
       "--o\nContent-Type: \n\nempty type\n"
       "--o--\n");
  ASSERT_EQ(m.Children.size(), 2u);
  ASSERT_EQ(m.Children[0]->Children.size(), 2u);
  const MessagePart& inDigest = *m.Children[0]->Children[0];
  EXPECT_EQ(inDigest.Kind, PartKind::Data);
  EXPECT_EQ(inDigest.Mime.Type.MediaType(), "message/rfc822");
  EXPECT_TRUE(inDigest.IsAttachedMessage());
  EXPECT_EQ(ReadFile(inDigest.Data.Path()), "Subject: one\n\nfirst");
  EXPECT_EQ(m.Children[0]->Children[1]->Kind, PartKind::Text);
  EXPECT_EQ(m.Children[1]->Kind, PartKind::Text);
  EXPECT_EQ(m.Children[1]->Mime.Type.MediaType(), "text/plain");
  EXPECT_EQ(m.Children[1]->Text, Lines{"empty type"});
}

// An attached message is read, on demand, into a message of its own.
TEST(MessageBody, AttachedMessageIsReadWhenAskedFor) {
  Message m = Load(
      "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=o\n\n"
      "--o\nContent-Type: text/plain\n\ncover\n"
      "--o\nContent-Type: message/rfc822\n\n"
      "Subject: inner\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=i\n\n"
      "--i\nContent-Type: text/plain\n\ninner text\n"
      "--i\nContent-Type: application/pdf\nContent-Transfer-Encoding: base64\n\nJVBERg==\n--i--\n"
      "--o--\n");
  ASSERT_EQ(m.Children.size(), 2u);
  MessagePart& attached = *m.Children[1];
  ASSERT_TRUE(attached.IsAttachedMessage());
  EXPECT_EQ(attached.Attached, nullptr);  // not read until asked
  const Message& inner = OpenAttachedMessage(attached);
  EXPECT_EQ(&OpenAttachedMessage(attached), &inner);  // read once
  EXPECT_EQ(inner.Subject, "inner");
  ASSERT_EQ(inner.Children.size(), 2u);
  EXPECT_EQ(inner.Children[0]->Text, Lines{"inner text"});
  EXPECT_EQ(ReadFile(inner.Children[1]->Data.Path()), "%PDF");
}

TEST(MessageBody, EmptyParameterAndBlankAfterTransferEncoding) {
  const Message m = Load(
       "MIME-Version: 1.0\nContent-Type: multipart/mixed;; boundary=\"b\"\n\n"
       "--b\nContent-Type: text/plain\n\ntext\n"
       "--b\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: base64 \t\n\n"
       "QUJD\n--b--\n");
  ASSERT_EQ(m.Children.size(), 2u);
  EXPECT_EQ(TextAt(m, 0).Text, Lines{"text"});
  EXPECT_EQ(ReadFile(FileAt(m, 1).Data.Path()), "ABC");
  EXPECT_EQ(FileAt(m, 1).TransferEncoding, "base64");
}

// Broken structure keeps what was sent and says what was wrong.
TEST(MessageBody, DamagedStructure) {
  {
    // the closing boundary never comes
    const Message m = Load(
        "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
        "--b\nContent-Type: text/plain\n\nfirst\nsecond");
    ASSERT_EQ(m.Children.size(), 1u);
    EXPECT_EQ(TextAt(m, 0).Text, (Lines{"first", "second"}));
    ASSERT_EQ(m.Defects.size(), 1u);
    EXPECT_EQ(m.Defects[0].Kind, DefectKind::MissingEndBoundary);
    EXPECT_EQ(m.Defects[0].Part, "");
  }
  {
    // no line matches the boundary: other text after it is no padding
    const Message m = Load(
        "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n--b x\nx\n--bb\n");
    EXPECT_TRUE(m.Children.empty());
    EXPECT_EQ(m.Text, (Lines{"--b x", "x", "--bb"}));
  }
  {
    // raw part at data ending in a bare LF ends cleanly
    const Message m = Load(
        "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n"
        "--b\r\nContent-Type: application/octet-stream\r\n\r\nfirst\r\nlast line\n");
    ASSERT_EQ(m.Children.size(), 1u);
    EXPECT_EQ(ReadFile(FileAt(m, 0).Data.Path()), "first\r\nlast line\n");
  }
}

// Delimiter lines may carry blanks (transport padding), and a delimiter of an
// outer multipart closes the inner ones left open.
TEST(MessageBody, DelimitersWithPaddingAndOpenInnerParts) {
  {
    const Message m = Load(
        "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
        "--b \t\nContent-Type: text/plain\n\none\n--b\t\nContent-Type: text/plain\n\ntwo\n"
        "--b--  \nepilogue\n");
    ASSERT_EQ(m.Children.size(), 2u);
    EXPECT_EQ(TextAt(m, 0).Text, Lines{"one"});
    EXPECT_EQ(TextAt(m, 1).Text, Lines{"two"});
    EXPECT_EQ(m.Text, Lines{"epilogue"});
  }
  {
    // the inner closing delimiter never comes: the picture belongs to the outer multipart
    const Message m = Load(
        "MIME-Version: 1.0\nContent-Type: multipart/related; boundary=o\n\n"
        "--o\nContent-Type: multipart/alternative; boundary=i\n\n"
        "--i\nContent-Type: text/plain\n\ninner\n"
        "--o\nContent-Type: image/png\nContent-Transfer-Encoding: base64\n\nUE5H\n--o--\n");
    ASSERT_EQ(m.Children.size(), 2u);
    ASSERT_EQ(m.Children[0]->Children.size(), 1u);
    EXPECT_EQ(m.Children[0]->Children[0]->Text, Lines{"inner"});
    EXPECT_EQ(ReadFile(m.Children[1]->Data.Path()), "PNG");
    EXPECT_TRUE(m.Defects.empty());
  }
  {
    // an outer closing delimiter inside an inner part ends both
    const Message m = Load(
        "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=o\n\n"
        "--o\nContent-Type: multipart/alternative; boundary=i\n\n"
        "--i\nContent-Type: text/plain\n\ninner\n--o--\nepilogue\n");
    ASSERT_EQ(m.Children.size(), 1u);
    EXPECT_EQ(TextAt(m, 1).Text, Lines{"inner"});
    EXPECT_EQ(m.Text, Lines{"epilogue"});
    EXPECT_TRUE(m.Defects.empty());
  }
}

TEST(MessageBody, NulBytesAreDroppedFromTextOnly) {
  const Message m = Load(
       "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
       "--b\nContent-Type: text/plain\n\nbefore\0after\n"
       "--b\nContent-Type: application/octet-stream\n\nA\0B\n--b--\n"s);
  ASSERT_EQ(m.Children.size(), 2u);
  EXPECT_EQ(TextAt(m, 0).Text, Lines{"beforeafter"});
  EXPECT_EQ(ReadFile(FileAt(m, 1).Data.Path()), std::string("A\0B", 3));
}

// A dot is content like any other byte: a stored file is no SMTP stream.
TEST(MessageBody, DotLinesAreContent) {
  const Message m = Load("Subject: x\n\n..x\nline\n.\nstill read\n");
  EXPECT_EQ(m.Text, (Lines{"..x", "line", ".", "still read"}));
}

struct DefectCase {
  const char* label;
  std::string message;
  DefectKind kind;
  const char* part;
  std::string keptBytes;  // the data of the part the defect names
  Lines text;             // the message's own text, read on
};
void PrintTo(const DefectCase& c, std::ostream* os) { *os << c.label; }

class MalformedPart : public ::testing::TestWithParam<DefectCase> {};

// A malformed encoded block costs that block's decoding, not the message:
// its bytes are kept as they stand, as an attachment, and a defect says why.
TEST_P(MalformedPart, KeepsTheBytesAndRecordsADefect) {
  const DefectCase& c = GetParam();
  const Message m = Load(c.message);
  ASSERT_EQ(m.Defects.size(), 1u);
  EXPECT_EQ(m.Defects[0].Kind, c.kind);
  EXPECT_EQ(m.Defects[0].Part, c.part);
  EXPECT_FALSE(m.Defects[0].Text.empty());
  const std::vector<const MessagePart*> parts = Flat(m);
  const auto named = std::find_if(parts.begin(), parts.end(), [&](const MessagePart* part) {
    return part->Kind == PartKind::Data;
  });
  ASSERT_NE(named, parts.end());
  EXPECT_EQ(ReadFile((*named)->Data.Path()), c.keptBytes);
  EXPECT_EQ(m.Text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedPart,
    ::testing::Values(
        DefectCase{"UuencodeOfNoKnownScheme", "Subject: x\n\nintro\nbegin 123 go\nwhat\nend\nafter\n",
                   DefectKind::MalformedUuencode, "1", "what\n", Lines{"intro", "after"}},
        DefectCase{"BinHexWithoutColons",
                   "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
                   "--b\nContent-Type: text/plain\n\nhello\n"
                   "--b\nContent-Type: application/mac-binhex40; name=x.hqx\n\nno colons here\n"
                   "--b--\n",
                   DefectKind::MalformedBinHex, "2", "no colons here", Lines{}},
        DefectCase{"PartHeaderWithoutEmptyLine",
                   "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
                   "--b\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n"
                   "QUJD\n--b--\n",
                   DefectKind::MissingHeaderBodySeparator, "1", "ABC", Lines{}},
        DefectCase{"UnknownTransferEncoding",
                   "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n\n"
                   "--b\nContent-Type: multipart/related; boundary=c\n\n"
                   "--c\nContent-Type: image/png\nContent-Transfer-Encoding: x-rot13\n\nPNT\n"
                   "--c--\n--b--\n",
                   DefectKind::UnknownTransferEncoding, "1.1", "PNT", Lines{}}));

TEST(MessageBody, DeepNestingIsReadWithoutRecursion) {
  std::string data = "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=b0\n\n";
  const int depth = 10000;
  for (int i = 0; i < depth; ++i)
    data += "--b" + std::to_string(i) + "\nContent-Type: multipart/mixed; boundary=b" +
            std::to_string(i + 1) + "\n\n";
  data += "--b" + std::to_string(depth) + "\nContent-Type: text/plain\n\nleaf\n";
  const Message m = Load(data);
  // Every multipart holds the next one; the text is the innermost part.
  const std::vector<const MessagePart*> parts = Flat(m);
  ASSERT_EQ(parts.size(), static_cast<size_t>(depth) + 1);
  for (int i = 0; i < depth; ++i) ASSERT_EQ(parts[i]->Children.size(), 1u) << i;
  EXPECT_EQ(parts.back()->Text, Lines{"leaf"});
  // None is closed: one defect, for the outermost.
  ASSERT_EQ(m.Defects.size(), 1u);
  EXPECT_EQ(m.Defects[0].Kind, DefectKind::MissingEndBoundary);
  EXPECT_EQ(m.Defects[0].Part, "");
}

}  // namespace
}  // namespace vellox
