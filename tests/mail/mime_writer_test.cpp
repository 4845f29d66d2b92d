// Writing a message of the model as MIME and reading it back.
#include "mail/mime/mime_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>

#include "mail/byte_source.h"
#include "mail/mime/message_reader.h"
#include "shared/text_util.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using namespace std::chrono;
using testing::ReadFile;
using testing::TempDir;

// Concatenated into subjects, names and texts, so every field the writer must encode carries
// non-ASCII bytes.
const std::string kEacute = "\xC3\xA9";  // é

std::unique_ptr<MessagePart> TextPart(std::string_view type, std::string_view text) {
  auto part = std::make_unique<MessagePart>(PartKind::Text);
  part->Mime.Type = ContentType(type);
  // The text is kept with its CRLF line breaks; the round trip must give the same joined text
  // back.
  part->Text.Assign(text);
  return part;
}

// The bytes are written to a file in folder. EndWrite closes it before Summary reads the file back
// through Data.Path().
std::unique_ptr<MessagePart> FilePart(const std::string& folder, std::string_view type, std::string name,
                                      std::string_view bytes, std::string contentId = {}) {
  auto part = std::make_unique<MessagePart>(PartKind::Data);
  part->Mime.Type = ContentType(type);
  part->Mime.ContentId = std::move(contentId);
  part->FileName = std::move(name);
  part->Data.BeginWrite(folder).Write(bytes);
  part->Data.EndWrite();
  return part;
}

// Only Attached is set here, and Data stays unwritten. AttachedMessageData writes it on demand.
std::unique_ptr<MessagePart> AttachedPart(Message message) {
  auto part = std::make_unique<MessagePart>(PartKind::Data);
  part->Mime.Type = ContentType("message/rfc822");
  part->Attached = std::make_unique<Message>(std::move(message));
  return part;
}

Message Multipart(std::string subject, std::string_view type = "multipart/mixed") {
  Message message;
  message.Kind = PartKind::Multipart;
  message.Mime.Type = ContentType(type);
  message.Subject = std::move(subject);
  return message;
}

// A name and address with a group makes a member of that group. An empty name and address with a
// group stands for a group without members.
EmailAddress Address(std::string name, std::string address, std::string group = {}) {
  EmailAddress item;
  item.SetName(std::move(name));
  item.SetAddress(std::move(address));
  item.SetGroup(std::move(group));
  return item;
}

void AddAddresses(std::ostream& out, const char* field, const std::vector<EmailAddress>& list) {
  out << field << ":";
  // Every field is printed even when empty, so a lost name or group changes the summary.
  for (const EmailAddress& item : list) out << " [" << item.Name() << "|" << item.Address() << "|" << item.Group() << "]";
  out << "\n";
}

// What a reader of the message sees: header values, then every part with its
// type, names and content, attached messages inside theirs.
std::string Summary(Message& message) {
  std::ostringstream out;
  out << "subject: " << message.Subject << "\n";
  AddAddresses(out, "from", message.From);
  AddAddresses(out, "to", message.To);
  AddAddresses(out, "cc", message.Cc);
  AddAddresses(out, "bcc", message.Bcc);
  AddAddresses(out, "reply-to", message.ReplyTo);
  out << "sender: " << message.Sender.Address() << "\ndate: " << (message.Date ? IsoDateText(*message.Date) : "none")
      << "\nid: " << message.MessageId << "\nin-reply-to: " << message.InReplyTo
      << "\nreferences: " << message.References << "\n";
  // The arguments follow ForEachPart's callback: the part, an index that is not used here, and the
  // depth, indented by two spaces per level.
  auto part = [&out](MessagePart& p, size_t, size_t depth) {
    out << std::string(depth * 2, ' ') << p.Mime.Type.MediaType() << " name=" << p.FileName
        << " id=" << p.Mime.ContentId << " ";
    if (p.Kind == PartKind::Text) out << "text=" << p.Text.Joined() << "\n";
    // Attached messages are skipped here, since their Data may never have been written.
    if (p.Kind == PartKind::Data && !p.IsAttachedMessage()) out << "data=" << ReadFile(p.Data.Path()) << "\n";
    if (p.IsAttachedMessage()) {
      // OpenAttachedMessage is called before p.Attached is used; the attached message is then
      // summarised with its own header values.
      OpenAttachedMessage(p);
      out << "{\n" << Summary(*p.Attached) << "}\n";
    }
    if (p.Kind == PartKind::Multipart) out << "\n";
  };
  // A single-part message is itself the one part, printed at depth 0. A multipart message prints
  // only its children.
  if (message.Kind != PartKind::Multipart) part(message, 0, 0);
  ForEachPart(message.Children, part);
  return out.str();
}

std::string Written(const Message& message) {
  StringSink sink;
  WriteMimeMessage(message, sink);
  return sink.Data();
}

// Bytes between CRLFs are counted without the CRLF, and a last line without a break runs to the
// end. For "ab\r\ncde", the lengths are 2 and 3, giving 3.
size_t LongestLine(std::string_view bytes) {
  size_t longest = 0;
  for (size_t start = 0; start < bytes.size();) {
    // find returns npos when no CRLF is left; min turns that into the end of the data.
    const size_t end = std::min(bytes.find("\r\n", start), bytes.size());
    longest = std::max(longest, end - start);
    start = end + 2;
  }
  return longest;
}

// The temporary folder holds the data files of the parts the tests build, and of the parts read
// back.
class MimeWriterTest : public ::testing::Test {
 protected:
  std::string Folder() const { return files_.Path(); }
  TempDir files_;
};

TEST_F(MimeWriterTest, ReadingTheWrittenMessageGivesTheSameModel) {
  const std::string folder = Folder();
  std::string everyByte;
  // Each of the 256 byte values appears three times: 768 bytes in all.
  for (int round = 0; round < 3; ++round)
    for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
  const std::string longLine(1000, 'x');

  // Each case is built by a function because Message holds its children through unique_ptr and
  // cannot be copied out of an array.
  const std::pair<const char*, std::function<Message()>> cases[] = {
      {"non-ASCII names, subject, groups and a date east of Greenwich",
       [&] {
         // A long subject with non-ASCII text and an em dash must be encoded in words and folded
         // under the 78-byte limit.
         Message m = Multipart("R" + kEacute + "union du comit" + kEacute + " de pilotage, ordre du jour et " +
                               "documents pr" + kEacute + "paratoires \xE2\x80\x94 d" + kEacute + "cembre");
         m.From = {Address("Jos" + kEacute + " Garc\xC3\xAD" "a", "jose@example.org")};
         m.Sender = Address("", "secretariat@example.org");
         // A name with a comma and quotes must be quoted; the read-back name must match byte for
         // byte.
         m.To = {Address("Doe, John \"JD\"", "john@example.org"), Address("", "plain@example.org"),
                 Address("Caf" + kEacute, "cafe@example.org")};
         m.Cc = {Address("", "a@example.org", "Team"), Address("Bee", "b@example.org", "Team"),
                 Address("", "", "undisclosed-recipients")};
         m.Bcc = {Address("", "hidden@example.org")};
         m.ReplyTo = {Address("Desk", "desk@example.org")};
         // 330 minutes is an offset of +05:30 at 10:44:56.
         m.Date = MailDate{sys_days{2026y / 12 / 17} + 10h + 44min + 56s, minutes{330}};
         m.MessageId = "<abc.123@example.org>";
         m.InReplyTo = "<parent@example.org>";
         m.References = "<root@example.org> <parent@example.org>";
         // A tab, a trailing space before CRLF and an empty line must all survive the encoding.
         m.Children.push_back(TextPart("text/plain", "D" + kEacute + "j" + kEacute + " vu.\r\n\r\nTab\tend \r\n"));
         m.Children.push_back(FilePart(folder, "application/pdf",
                                       "Compte rendu d" + kEacute + "taill" + kEacute + " de la r" + kEacute +
                                           "union annuelle des d" + kEacute + "l" + kEacute + "gu" + kEacute +
                                           "s.pdf",
                                       "%PDF-1.4"));
         // The name holds ';', '(', '=', '[' and spaces, each of which needs quoting in a
         // parameter value.
         m.Children.push_back(FilePart(folder, "text/csv", "Doe; John (copy) = [1].csv", "a,b\r\n"));
         return m;
       }},
      {"binary bytes, a 1000-character line, a date west of Greenwich",
       [&] {
         Message m = Multipart("Plain ASCII subject");
         // -300 minutes is an offset of -05:00.
         m.Date = MailDate{sys_days{1999y / 1 / 2} + 3h + 4min + 5s, minutes{-300}};
         m.Children.push_back(TextPart("text/plain", longLine + "\r\nshort\r\n"));
         m.Children.push_back(FilePart(folder, "application/octet-stream", "all.bin", everyByte));
         m.Children.push_back(FilePart(folder, "application/octet-stream", "one.bin", "\x01"));
         // An empty attachment must be read back as an empty file, not lost.
         m.Children.push_back(FilePart(folder, "application/octet-stream", "empty.bin", ""));
         return m;
       }},
      {"content with lines that look like delimiters",
       [&] {
         Message m = Multipart("Boundaries");
         // These lines start with "--", as delimiters do. The boundary chosen must not match any
         // of them.
         m.Children.push_back(TextPart("text/plain", "--=_Vx0123456789ABCDEF\r\n-- \r\n--=_\r\n"));
         m.Children.push_back(FilePart(folder, "application/octet-stream", "fake.txt", "x\r\n--=_Vx0123456789ABCDEF--\r\n"));
         return m;
       }},
      {"an attached message inside an attached message, pictures by content id",
       [&] {
         Message inner = Multipart("Innermost " + kEacute);
         inner.From = {Address("In", "in@example.org")};
         inner.Children.push_back(TextPart("text/plain", "deepest text\r\n"));
         inner.Children.push_back(FilePart(folder, "image/png", "deep.png", "\x89PNG\r\n\x1a\n deep"));

         Message middle = Multipart("Middle", "multipart/related");
         // February 29th of a leap year, at 23:59:59 with offset 0.
         middle.Date = MailDate{sys_days{2020y / 2 / 29} + 23h + 59min + 59s, minutes{0}};
         middle.Children.push_back(TextPart("text/html", "<p>caf" + kEacute + " <img src=\"cid:pic@x\"></p>\r\n"));
         // The content id is the one the HTML refers to through its "cid:" link.
         middle.Children.push_back(FilePart(folder, "image/png", "pic.png", "\x89PNG\r\n\x1a\n pic", "<pic@x>"));
         middle.Children.push_back(AttachedPart(std::move(inner)));

         Message m = Multipart("Outer");
         m.Children.push_back(TextPart("text/plain", "see attached\r\n"));
         m.Children.push_back(AttachedPart(std::move(middle)));
         return m;
       }},
      {"a message that is one text",
       [&] {
         Message m;
         // The subject is shaped like an encoded word, so it must be written in a way that reading
         // does not decode it.
         m.Subject = "=?not-an-encoded-word?= but text";
         m.Mime.Type = ContentType("text/plain");
         m.Text.Assign("only line\r\n");
         return m;
       }},
  };
  for (const auto& [name, build] : cases) {
    SCOPED_TRACE(name);
    Message original = build();
    const std::string bytes = Written(original);
    // The limit holds for every line, headers and encoded bodies alike, including the
    // 1000-character text line.
    EXPECT_LE(LongestLine(bytes), 78u) << bytes;
    StringSource source(bytes);
    // Data parts read back are stored in the same folder, so Summary can read their files.
    Message read = ReadMessage(source, {folder});
    EXPECT_TRUE(read.Defects.empty()) << bytes;
    EXPECT_EQ(Summary(read), Summary(original)) << bytes;
  }
}

// The boundary a message would get is in one of its texts: another one is
// chosen, and the text stays one part.
TEST_F(MimeWriterTest, BoundaryFoundInTheContentIsNotUsed) {
  auto build = [&](std::string_view text) {
    Message m = Multipart("Same seed");
    m.Children.push_back(TextPart("text/plain", text));
    m.Children.push_back(FilePart(Folder(), "image/gif", "a.gif", "GIF89a"));
    return m;
  };
  const std::string first = Written(build("hello\r\n"));
  const size_t at = first.find("boundary=\"");
  ASSERT_NE(at, std::string::npos);
  // Ten is the length of `boundary="`; the value runs up to the next quote.
  const std::string boundary = first.substr(at + 10, first.find('"', at + 10) - at - 10);

  // The second line is the closing delimiter in lower case, so the writer must avoid the boundary
  // even in that form.
  for (const std::string& line : {"--" + boundary, "--" + LowerCase(boundary) + "--"}) {
    Message original = build("hello\r\n" + line + "\r\n");
    const std::string bytes = Written(original);
    // Both builds share their subject and attachment, so only the line in the text can have
    // changed the boundary.
    EXPECT_EQ(bytes.find("boundary=\"" + boundary + "\""), std::string::npos);
    StringSource source(bytes);
    Message read = ReadMessage(source, {Folder()});
    EXPECT_EQ(Summary(read), Summary(original)) << bytes;
  }
}

TEST_F(MimeWriterTest, AttachedMessageDataIsWrittenOnceFromTheModel) {
  Message attached = Multipart("Forwarded");
  attached.Children.push_back(TextPart("text/plain", "inside\r\n"));
  auto part = AttachedPart(std::move(attached));

  // The attached message is written to a file under the given folder; the path starts with it.
  const std::string path = AttachedMessageData(*part, {Folder()}).Path();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.rfind(Folder(), 0), 0u);
  // A second call gives the same path, so the data is written only once.
  EXPECT_EQ(AttachedMessageData(*part, {Folder()}).Path(), path);
  // Data's size must match the bytes in the file.
  EXPECT_EQ(part->Data.Size(), ReadFile(path).size());

  // The written file must read back as the message it was built from.
  FileSource source(path);
  Message read = ReadMessage(source, {Folder()});
  EXPECT_EQ(read.Subject, "Forwarded");
  ASSERT_EQ(read.Children.size(), 1u);
  EXPECT_EQ(read.Children[0]->Text.Joined(), "inside\r\n");
}

}  // namespace
}  // namespace vellox
