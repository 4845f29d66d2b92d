/*
 * Builds MSG items in memory with CompoundFileBuilder, writes each storage's properties with
 * MsgProperties, and reads the bytes back with ReadMsgFile to check the Message it returns.
 * ReadBuilt is the common path for this: it builds the file and reads it with a data folder that
 * lives as long as the result, so attachment files can still be opened after the read. The tests
 * cover how properties, recipients and transport headers become header fields and how 8-bit
 * strings choose a charset. They also cover how HTML bodies, attachments, nested items and signed
 * items become MIME parts, and check that nesting past a limit or malformed bytes give a
 * MalformedOutlookItem defect instead of a throw.
 */
#include "mail/outlook/msg_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/compound_file_builder.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::CompoundFileBuilder;
using testing::MsgProperties;
using testing::PutLe;
using testing::ReadFile;
using testing::TempDir;

// The 16-bit property ids the tests write. The type stored with each one comes from the
// MsgProperties method used, so one id can be written as Unicode in one test and as String8 in
// another, as kClass, kSubject and kBody are.
constexpr std::uint16_t kClass = 0x001A, kSubject = 0x0037, kSubmitTime = 0x0039, kBody = 0x1000,
                        kHtml = 0x1013, kMessageId = 0x1035, kCodePage = 0x3FFD, kLocale = 0x3FF1,
                        kInternetCodePage = 0x3FDE, kHeaders = 0x007D, kSenderName = 0x0C1A,
                        kSenderSmtp = 0x5D01, kRecipientType = 0x0C15, kDisplayName = 0x3001,
                        kSmtpAddress = 0x39FE, kEmailAddress = 0x3003, kAttachData = 0x3701,
                        kAttachMethod = 0x3705, kLongFileName = 0x3707, kMimeTag = 0x370E,
                        kContentId = 0x3712;

// 2024-03-05T10:00:00Z as a FILETIME.
constexpr std::uint64_t kMarch5 = 133541064000000000ULL;
// The eight-byte PNG signature followed by 300 filler bytes. The attachment file is compared byte
// for byte, so the CR, LF and 0x1A inside it must come through untranslated.
const std::string kPicture = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(300, '\x7F');

// Storage name of the n-th attachment, with n as eight upper-case hex digits. For example,
// Attachment(0) gives "__attach_version1.0_#00000000", whose 29 characters and NUL fit in the
// 40-byte buffer.
std::string Attachment(int n) {
  char name[40];
  std::snprintf(name, sizeof name, "__attach_version1.0_#%08X", n);
  return name;
}
// Storage name of the n-th recipient, in the same pattern. For example, Recipient(3) gives
// "__recip_version1.0_#00000003", 28 characters.
std::string Recipient(int n) {
  char name[40];
  std::snprintf(name, sizeof name, "__recip_version1.0_#%08X", n);
  return name;
}

// folder is declared before message, so it is built first and destroyed last, and the data files
// that message's parts point to outlive message itself.
struct Read {
  TempDir folder;
  Message message;
};

// Builds the compound file bytes and reads them with DataFolder set to the new Read's folder. The
// result is returned through a pointer, so the folder and the message whose paths point into it
// stay together in one object.
std::unique_ptr<Read> ReadBuilt(const CompoundFileBuilder& file) {
  auto read = std::make_unique<Read>();
  read->message = ReadMsgFile(file.Build(), {.DataFolder = read->folder.Path()});
  return read;
}

// Gives the text of a single-part message, or else the text of its first child. With no children
// it gives an empty string. For a multipart/alternative first child it gives that child's own
// Text, not the text of its parts.
std::string BodyText(const Message& message) {
  if (message.Kind == PartKind::Text) return message.Text.Joined();
  return message.Children.empty() ? "" : message.Children[0]->Text.Joined();
}

// The top message carries the HTML as binary with internet code page 65001, plus a plain-text
// body. Attachment 0 carries a content id equal to the cid the HTML refers to. The expected tree
// is multipart/mixed holding a multipart/alternative (plain, then HTML), followed by the picture.
TEST(MsgFileTest, HtmlMailKeepsItsCidPictureBesideTheBody) {
  CompoundFileBuilder file;
  MsgProperties()
      .Unicode(kClass, "IPM.Note")
      .Unicode(kSubject, "Plan du r\xC3\xA9seau")
      .Unicode(kSenderName, "Anne Leroy")
      .Unicode(kSenderSmtp, "anne@example.org")
      .Long(kInternetCodePage, 65001)
      .Binary(kHtml, "<p>Caf\xC3\xA9 <img src=\"cid:plan@x\"></p>")
      .Unicode(kBody, "Caf\xC3\xA9 [plan]")
      .Time(kSubmitTime, kMarch5)
      .WriteTo(file, "", MsgProperties::kTopMessage);
  // Attach method 1 with data bytes, so the attachment becomes a Data part whose bytes are written
  // into the data folder.
  MsgProperties()
      .Long(kAttachMethod, 1)
      .Unicode(kLongFileName, "plan.png")
      .Unicode(kMimeTag, "image/png")
      .Unicode(kContentId, "plan@x")
      .Binary(kAttachData, kPicture)
      .WriteTo(file, Attachment(0), MsgProperties::kChild);
  const auto read = ReadBuilt(file);
  const Message& m = read->message;

  EXPECT_TRUE(m.Defects.empty());
  EXPECT_TRUE(m.IsMime);
  EXPECT_EQ(m.Subject, "Plan du r\xC3\xA9seau");
  ASSERT_EQ(m.From.size(), 1u);
  EXPECT_EQ(m.From[0].Address(), "anne@example.org");
  EXPECT_EQ(m.From[0].Name(), "Anne Leroy");
  ASSERT_TRUE(m.Date);
  // The submit time kMarch5 comes out in UTC, with a +00:00 offset.
  EXPECT_EQ(IsoDateText(*m.Date), "2024-03-05T10:00:00+00:00");
  ASSERT_EQ(m.Kind, PartKind::Multipart);
  EXPECT_TRUE(m.Mime.Type.Is("multipart/mixed"));
  ASSERT_EQ(m.Children.size(), 2u);
  // Outlook's plain text of the body is the HTML's alternative.
  const MessagePart& body = *m.Children[0];
  EXPECT_TRUE(body.Mime.Type.Is("multipart/alternative"));
  ASSERT_EQ(body.Children.size(), 2u);
  EXPECT_TRUE(body.Children[0]->Mime.Type.Is("text/plain"));
  // The body property has no line end, yet each text part ends with CR LF.
  EXPECT_EQ(body.Children[0]->Text.Joined(), "Caf\xC3\xA9 [plan]\r\n");
  EXPECT_TRUE(body.Children[1]->Mime.Type.Is("text/html"));
  EXPECT_EQ(body.Children[1]->Text.Joined(), "<p>Caf\xC3\xA9 <img src=\"cid:plan@x\"></p>\r\n");
  const MessagePart& picture = *m.Children[1];
  EXPECT_EQ(picture.Kind, PartKind::Data);
  EXPECT_TRUE(picture.Mime.Type.Is("image/png"));
  EXPECT_EQ(picture.Mime.ContentId, "plan@x");
  EXPECT_EQ(picture.FileName, "plan.png");
  // The attachment's bytes were written to a file under the Read's folder and come back unchanged.
  EXPECT_EQ(ReadFile(picture.Data.Path()), kPicture);
}

// 8-bit strings carry no charset: the item's code page, else its locale's,
// else its transport headers', else windows-1252.
TEST(MsgFileTest, EightBitStringsFollowTheCodePageRule) {
  // The same six windows-1251 bytes serve as subject and body. Only the marker each case adds
  // decides how they are decoded.
  const std::string privet = "\xCF\xF0\xE8\xE2\xE5\xF2";  // "Привет" in windows-1251
  const std::string privetUtf8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
  struct Case {
    const char* name;
    std::function<void(MsgProperties&)> mark;
    std::string expected;
  };
  // Each case adds one marker. The "code page" case also sets a locale, so it shows the code page
  // being used while a locale is present.
  const std::vector<Case> cases = {
      {"code page", [](MsgProperties& p) { p.Long(kCodePage, 1251).Long(kLocale, 0x0409); }, privetUtf8},
      {"locale", [](MsgProperties& p) { p.Long(kLocale, 0x0419); }, privetUtf8},
      {"headers",
       [](MsgProperties& p) {
         // The charset comes from the Content-Type parameter inside the transport headers, which
         // are themselves an 8-bit string.
         p.String8(kHeaders, "X-Mailer: y\r\nContent-Type: text/plain; charset=\"windows-1251\"\r\n\r\n");
       },
       privetUtf8},
      {"internet code page is not trusted", [](MsgProperties& p) { p.Long(kInternetCodePage, 1251); },
       "\xC3\x8F\xC3\xB0\xC3\xA8\xC3\xA2\xC3\xA5\xC3\xB2"},  // read as windows-1252
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh builder for each case, so one case's markers never reach the next.
    CompoundFileBuilder file;
    MsgProperties props;
    // Class, subject and body are all String8, so the code page rule applies to every one of them.
    props.String8(kClass, "IPM.Note").String8(kSubject, privet).String8(kBody, privet + "\r\n" + privet);
    c.mark(props);
    props.WriteTo(file, "", MsgProperties::kTopMessage);
    const auto read = ReadBuilt(file);
    EXPECT_EQ(read->message.Subject, c.expected);
    EXPECT_EQ(read->message.Kind, PartKind::Text);
    EXPECT_TRUE(read->message.Mime.Type.Is("text/plain"));
    // The two-line body keeps its CR LF and gains one more at the end: expected, CR LF, expected,
    // CR LF.
    EXPECT_EQ(BodyText(read->message), c.expected + "\r\n" + c.expected + "\r\n");
  }
}

// The transport headers give the subject, sender and date, and these win over the subject
// property. The recipient storages give To, Cc and Bcc by type 1, 2 and 3. The Message-Id and
// reply-to properties fill fields the headers lack.
TEST(MsgFileTest, RecipientsAndPropertiesCompleteTheTransportHeaders) {
  CompoundFileBuilder file;
  MsgProperties()
      .Unicode(kClass, "IPM.Note")
      .Unicode(kHeaders,
               "Microsoft Mail Internet Headers Version 2.0\r\n"  // Exchange's own line
               "From: \"Headers Sender\" <hs@example.org>\r\nTo: Bob <bob@example.org>\r\n"
               "Subject: =?utf-8?q?En_t=C3=AAte?=\r\nDate: Tue, 5 Mar 2024 11:00:00 +0100\r\n"
               "MIME-Version: 1.0\r\nContent-Type: multipart/alternative;\r\n boundary=\"b1\"\r\n\r\n")
      .Unicode(kSubject, "Property subject")
      .Unicode(kMessageId, "id-42@example.org")
      .Unicode(0x0050, "Sales Desk; Help Desk")  // the reply recipients' names
      .Unicode(kBody, "Hello")
      .WriteTo(file, "", MsgProperties::kTopMessage);
  struct Person {
    std::uint32_t type;
    const char* name;
    std::uint16_t addressProperty;
    const char* address;
  };
  // Dan's address is stored under kEmailAddress instead of kSmtpAddress, and he still ends up in
  // Cc beside Carol.
  const Person people[] = {{1, "Bob", kSmtpAddress, "bob@example.org"},
                           {2, "Carol", kSmtpAddress, "carol@example.org"},
                           {2, "Dan", kEmailAddress, "dan@example.org"},
                           {3, "Eve", kSmtpAddress, "eve@example.org"}};
  // Recipient storages 0 to 3, one for each person, written as children of the top message.
  for (int i = 0; i < 4; ++i)
    MsgProperties()
        .Long(kRecipientType, people[i].type)
        .Unicode(kDisplayName, people[i].name)
        .Unicode(people[i].addressProperty, people[i].address)
        .WriteTo(file, Recipient(i), MsgProperties::kChild);
  const auto read = ReadBuilt(file);
  const Message& m = read->message;

  // The subject is the headers' encoded word, decoded from UTF-8 q-encoding, not "Property
  // subject".
  EXPECT_EQ(m.Subject, "En t\xC3\xAAte");  // the headers' own
  ASSERT_EQ(m.From.size(), 1u);
  EXPECT_EQ(m.From[0].Address(), "hs@example.org");
  ASSERT_TRUE(m.Date);
  // The date keeps the headers' +01:00 offset instead of being turned into UTC.
  EXPECT_EQ(IsoDateText(*m.Date), "2024-03-05T11:00:00+01:00");
  EXPECT_EQ(AddressListText(m.To), "Bob <bob@example.org>");
  EXPECT_EQ(AddressListText(m.Cc), "Carol <carol@example.org>, Dan <dan@example.org>");
  EXPECT_EQ(AddressListText(m.Bcc), "Eve <eve@example.org>");
  // The Message-Id property has no angle brackets; the field gets them.
  EXPECT_EQ(m.MessageId, "<id-42@example.org>");
  // The reply recipients' names property is split at "; " into two entries.
  ASSERT_EQ(m.ReplyTo.size(), 2u);
  EXPECT_EQ(m.ReplyTo[0].Name(), "Sales Desk");
  EXPECT_EQ(m.ReplyTo[1].Name(), "Help Desk");
  // The transport's MIME fields describe a body that is not there.
  EXPECT_EQ(m.Headers.ValueOf("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(BodyText(m), "Hello\r\n");
}

// An item attached to an item attached to a mail: each read in turn.
TEST(MsgFileTest, AttachedItemsAreReadTwoDeep) {
  CompoundFileBuilder file;
  MsgProperties().Unicode(kClass, "IPM.Note").Unicode(kSubject, "Outer").Unicode(kBody, "outer body")
      .WriteTo(file, "", MsgProperties::kTopMessage);
  const std::string first = Attachment(0);
  // The attached item's own storage sits under the attachment storage, named after kAttachData
  // with object type 000D. Its properties are written there as an attached message.
  const std::string middle = first + "/__substg1.0_3701000D";
  MsgProperties().Long(kAttachMethod, 5).Unicode(kDisplayName, "Middle").Object(kAttachData)
      .WriteTo(file, first, MsgProperties::kChild);
  MsgProperties().Unicode(kClass, "IPM.Note").Unicode(kSubject, "Middle").Unicode(kBody, "middle body")
      .WriteTo(file, middle, MsgProperties::kAttachedMessage);
  // Inside the middle item the attachment is numbered 0 again, because numbering restarts in each
  // message's storage.
  const std::string second = middle + "/" + Attachment(0);
  MsgProperties().Long(kAttachMethod, 5).Object(kAttachData).WriteTo(file, second, MsgProperties::kChild);
  MsgProperties().Unicode(kClass, "IPM.Note").Unicode(kSubject, "Inner").Unicode(kBody, "inner body")
      .WriteTo(file, second + "/__substg1.0_3701000D", MsgProperties::kAttachedMessage);
  const auto read = ReadBuilt(file);
  const Message& m = read->message;

  EXPECT_TRUE(m.Defects.empty());
  ASSERT_EQ(m.Children.size(), 2u);
  // Child 0 is the outer body and child 1 the attachment.
  const MessagePart& attached = *m.Children[1];
  EXPECT_TRUE(attached.IsAttachedMessage());
  // An attached item gets no data file and no file name; its content is reached through Attached.
  EXPECT_TRUE(attached.Data.Path().empty());
  EXPECT_TRUE(attached.FileName.empty());
  ASSERT_TRUE(attached.Attached);
  EXPECT_EQ(attached.Attached->Subject, "Middle");
  EXPECT_EQ(BodyText(*attached.Attached), "middle body\r\n");
  ASSERT_EQ(attached.Attached->Children.size(), 2u);
  const MessagePart& inner = *attached.Attached->Children[1];
  ASSERT_TRUE(inner.Attached);
  EXPECT_EQ(inner.Attached->Subject, "Inner");
  EXPECT_EQ(BodyText(*inner.Attached), "inner body\r\n");
}

// A chain of attached items deeper than the viewer shows ends with a defect
// where it is cut, not with a stack as deep as the file asks for.
TEST(MsgFileTest, AttachedItemsNestTooDeepAreCut) {
  CompoundFileBuilder file;
  std::string storage;
  // Forty levels, each holding attachment 0 whose object storage holds the next level. storage
  // starts empty for the top message. After level 0 it is
  // "__attach_version1.0_#00000000/__substg1.0_3701000D", and each further level appends another
  // such pair.
  for (int level = 0; level < 40; ++level) {
    MsgProperties().Unicode(kClass, "IPM.Note").Unicode(kSubject, "Level " + std::to_string(level))
        .WriteTo(file, storage, level == 0 ? MsgProperties::kTopMessage : MsgProperties::kAttachedMessage);
    const std::string attachment = (storage.empty() ? "" : storage + "/") + Attachment(0);
    MsgProperties().Long(kAttachMethod, 5).Object(kAttachData).WriteTo(file, attachment, MsgProperties::kChild);
    storage = attachment + "/__substg1.0_3701000D";
  }
  const auto read = ReadBuilt(file);

  const Message* deepest = &read->message;
  int levels = 1;
  // Walks down through the last child while that child holds an attached item, counting levels.
  // Every level passed on the way must be free of defects.
  while (!deepest->Children.empty() && deepest->Children.back()->Attached) {
    EXPECT_TRUE(deepest->Defects.empty());
    deepest = deepest->Children.back()->Attached.get();
    ++levels;
  }
  // Levels 0 to 31 are read, 32 in all. The last of them carries exactly one defect, at the point
  // where its attachment was not followed.
  EXPECT_EQ(levels, 32);
  EXPECT_EQ(deepest->Subject, "Level 31");
  ASSERT_EQ(deepest->Defects.size(), 1u);
  EXPECT_EQ(deepest->Defects[0].Kind, DefectKind::MalformedOutlookItem);
}

// The named-property mapping of one property in one set.
void MapNamedProperty(CompoundFileBuilder& file, const std::string& guid, std::uint32_t number,
                      std::uint16_t index) {
  // An entry is eight bytes: the four-byte name number, two bytes of GUID index and kind, then two
  // bytes of property index.
  std::string entry;
  PutLe(entry, number, 4);
  PutLe(entry, 3 << 1, 2);  // the first set of the GUID stream, a number name
  // The mapped property's id is 0x8000 plus this index, so 3 gives the 0x8003 that the appointment
  // test writes.
  PutLe(entry, index, 2);
  // The GUID stream holds the one 16-byte set and the entry stream holds the one entry. The string
  // stream stays empty because the name is a number.
  file.Stream("__nameid_version1.0/__substg1.0_00020102", guid)
      .Stream("__nameid_version1.0/__substg1.0_00030102", entry)
      .Stream("__nameid_version1.0/__substg1.0_00040102", "");
}

TEST(MsgFileTest, AppointmentShowsItsFieldsAsText) {
  // The 16 raw bytes of the property set's GUID, written as they are into the GUID stream.
  const std::string appointmentSet("\x02\x20\x06\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16);
  CompoundFileBuilder file;
  MsgProperties()
      .Unicode(kClass, "IPM.Appointment")
      .Unicode(kSubject, "Weekly review")
      .Time(0x0060, kMarch5)
      .Unicode(0x8003, "Room 4")  // the location, mapped below
      .WriteTo(file, "", MsgProperties::kTopMessage);
  // Maps number 0x8208 in that set to index 3, which makes property 0x8003 readable as a named
  // field.
  MapNamedProperty(file, appointmentSet, 0x8208, 3);
  const auto read = ReadBuilt(file);

  EXPECT_EQ(read->message.Subject, "Weekly review");
  // An appointment with no body is shown as text: a kind line, then Subject, Start (from the
  // 0x0060 time) and Location (from the mapped 0x8003), each ending in CR LF.
  EXPECT_EQ(BodyText(read->message),
            "Appointment\r\nSubject: Weekly review\r\nStart: 2024-03-05T10:00:00+00:00\r\n"
            "Location: Room 4\r\n");
}

TEST(MsgFileTest, SignedItemShowsTheMimeEntityItHolds) {
  const std::string entity =
      "Content-Type: multipart/signed; protocol=\"application/pkcs7-signature\"; boundary=\"s\"\r\n\r\n"
      "--s\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nSigned text\r\n"
      "--s\r\nContent-Type: application/pkcs7-signature; name=smime.p7s\r\n"
      "Content-Transfer-Encoding: base64\r\n\r\nAAEC\r\n--s--\r\n";
  CompoundFileBuilder file;
  // The signed class together with one attachment whose MIME tag is multipart/signed. The
  // attachment data is the whole MIME entity.
  MsgProperties().Unicode(kClass, "IPM.Note.SMIME.MultipartSigned").Unicode(kSubject, "Signed")
      .WriteTo(file, "", MsgProperties::kTopMessage);
  MsgProperties().Long(kAttachMethod, 1).Unicode(kMimeTag, "multipart/signed")
      .Unicode(kLongFileName, "smime.p7m").Binary(kAttachData, entity)
      .WriteTo(file, Attachment(0), MsgProperties::kChild);
  const auto read = ReadBuilt(file);
  const Message& m = read->message;

  EXPECT_EQ(m.Subject, "Signed");
  // The message takes on the entity's own structure: multipart/signed holding the text and the
  // signature part.
  ASSERT_EQ(m.Kind, PartKind::Multipart);
  EXPECT_TRUE(m.Mime.Type.Is("multipart/signed"));
  ASSERT_EQ(m.Children.size(), 2u);
  EXPECT_EQ(m.Children[0]->Text.Joined(), "Signed text\r\n");
  EXPECT_TRUE(m.Children[1]->Mime.Type.Is("application/pkcs7-signature"));
  // What the signature covers comes along, for the check.
  ASSERT_FALSE(m.SignedContent.Path().empty());
  // The signed bytes stop before the CR LF that precedes the boundary, because that line end
  // belongs to the delimiter.
  EXPECT_EQ(ReadFile(m.SignedContent.Path()),
            "Content-Type: text/plain; charset=utf-8\r\n\r\nSigned text");
}

// Broken files give a defect and whatever could be read, never a throw.
TEST(MsgFileTest, MalformedFilesGiveADefect) {
  CompoundFileBuilder good;
  MsgProperties().Unicode(kClass, "IPM.Note").Unicode(kSubject, "Kept").Unicode(kBody, "body")
      .WriteTo(good, "", MsgProperties::kTopMessage);
  // The bytes of a well-formed file; several cases below cut or alter them.
  const std::string whole = good.Build();

  CompoundFileBuilder lying;
  MsgProperties().Unicode(kClass, "IPM.Note").Unicode(kSubject, "Kept").Unicode(kBody, "body")
      .WriteTo(lying, "", MsgProperties::kTopMessage);
  // The property stream ends inside an entry; the body's stream claims
  // far more than the file holds.
  std::string properties(32, '\0');
  // After 32 zero bytes comes a tag for the subject id 0x0037 with type 0x001F. The 7 bytes that
  // follow are too few to finish the entry.
  PutLe(properties, 0x0037001F, 4);
  properties.append(7, '\0');
  // The body stream claims 0x7FFFFFF0 bytes, far more than the file holds. The subject stream
  // still reads, which is why this case expects "Kept".
  lying.Stream("__properties_version1.0", properties).ClaimedSize("__substg1.0_1000001F", 0x7FFFFFF0);

  // A header that counts two billion FAT sectors: taken at its word, the
  // tables would take gigabytes.
  std::string boasting = whole;
  // Bytes 0x2C to 0x2F of the header hold the FAT sector count, little-endian. FF FF FF 7F is
  // 0x7FFFFFFF, about 2.1 billion sectors.
  boasting[0x2C] = boasting[0x2D] = boasting[0x2E] = '\xFF';
  boasting[0x2F] = '\x7F';

  struct Case {
    const char* name;
    std::string bytes;
    std::string subject;
  };
  const std::vector<Case> cases = {
      {"cut in half", whole.substr(0, whole.size() / 2), ""},
      {"cut inside its last sector", whole.substr(0, whole.size() - 100), ""},
      {"header counts more sectors than there are", boasting, ""},
      {"empty", "", ""},
      {"no compound file", "not a compound file at all", ""},
      {"sizes that lie", lying.Build(), "Kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    Message m;
    // Each read must return instead of throwing, with MalformedOutlookItem as its first defect.
    // Only the "sizes that lie" case still has a subject.
    ASSERT_NO_THROW(m = ReadMsgFile(c.bytes, {.DataFolder = folder.Path()}));
    ASSERT_FALSE(m.Defects.empty());
    EXPECT_EQ(m.Defects[0].Kind, DefectKind::MalformedOutlookItem);
    EXPECT_EQ(m.Subject, c.subject);
  }
}

}  // namespace
}  // namespace vellox
