// Extracting a message read into the model already (an Outlook item), whose
// attached message has its model and no bytes.
#include <gtest/gtest.h>

#include <string>

#include "mail/byte_source.h"
#include "mail/mime/message_reader.h"
#include "present/extract_message.h"
#include "support/test_support.h"

namespace vellox {
namespace {

using testing::ReadFile;
using testing::TempDir;

// The explicit length 11 keeps the NUL byte, which a C-string constructor would stop at. This way
// the round trip is checked on binary bytes.
const std::string kPicture = std::string("\x89PNG\r\n\x1a\n\0\x01\xFF", 11);

// An item whose second part is an attached item: a subject, an HTML body and
// the picture that body shows.
Message ItemWithAttachedItem(const std::string& folder) {
  // The attached message is built as a model only, with no raw bytes. The extractor has to write
  // its .eml file from these parts.
  Message attached;
  attached.Kind = PartKind::Multipart;
  attached.Mime.Type = ContentType("multipart/related");
  attached.Subject = "Rapport d'activit\xC3\xA9";
  auto html = std::make_unique<MessagePart>(PartKind::Text);
  html->Mime.Type = ContentType("text/html");
  html->Text.Assign("<p>Voir le graphique <img src=\"cid:chart@item\"></p>\r\n");
  auto picture = std::make_unique<MessagePart>(PartKind::Data);
  picture->Mime.Type = ContentType("image/png");
  picture->Mime.ContentId = "<chart@item>";
  picture->FileName = "chart.png";
  // The picture's bytes go to a data file in the given folder. The write is closed with EndWrite
  // before the message is handed on.
  picture->Data.BeginWrite(folder).Write(kPicture);
  picture->Data.EndWrite();
  attached.Children.push_back(std::move(html));
  attached.Children.push_back(std::move(picture));

  Message item;
  item.Kind = PartKind::Multipart;
  item.Mime.Type = ContentType("multipart/mixed");
  item.Subject = "Fwd: rapport";
  auto body = std::make_unique<MessagePart>(PartKind::Text);
  body->Mime.Type = ContentType("text/plain");
  body->Text.Assign("Ci-joint.\r\n");
  auto part = std::make_unique<MessagePart>(PartKind::Data);
  part->Mime.Type = ContentType("message/rfc822");
  // The part carries the attached message under Attached and has no Data of its own.
  part->Attached = std::make_unique<Message>(std::move(attached));
  item.Children.push_back(std::move(body));
  item.Children.push_back(std::move(part));
  return item;
}

void ExpectAttachedItemFile(const ExtractedAttachment& file) {
  // The listed size must equal the bytes written to disk.
  EXPECT_EQ(file.Size, ReadFile(file.Path).size());
  FileSource source(file.Path);
  // The written file is read back with the same reader. This checks that the subject, both parts,
  // the Content-ID and the file name all survived.
  Message read = ReadMessage(source);
  EXPECT_EQ(read.Subject, "Rapport d'activit\xC3\xA9");
  ASSERT_EQ(read.Children.size(), 2u);
  EXPECT_EQ(read.Children[0]->Text.Joined(), "<p>Voir le graphique <img src=\"cid:chart@item\"></p>\r\n");
  const MessagePart& picture = *read.Children[1];
  EXPECT_EQ(picture.FileName, "chart.png");
  EXPECT_EQ(picture.Mime.ContentId, "<chart@item>");
  EXPECT_EQ(ReadFile(picture.Data.Path()), kPicture);
}

TEST(ExtractMessageModel, AttachedItemIsListedAsAnEmlFileWrittenFromItsModel) {
  TempDir work;
  {
    SCOPED_TRACE("batch");
    // No strings make a batch run. The file gets the default name numbered by the part's index, 1
    // for the second child.
    const ExtractedMessage out = ExtractMessage(ItemWithAttachedItem(work.Path()), work.Path());
    EXPECT_EQ(out.Subject, "Fwd: rapport");
    EXPECT_EQ(out.Plain, "Ci-joint.\r\n");
    ASSERT_EQ(out.Attachments.size(), 1u);
    EXPECT_EQ(out.Attachments[0].Name, "Fichier_joint_1.eml");
    EXPECT_EQ(out.Attachments[0].Path, work.Path() + "Fichier_joint_1.eml");
    ExpectAttachedItemFile(out.Attachments[0]);
  }
  {
    SCOPED_TRACE("window");
    // The window run gets its own folder for the item's data and for its output.
    TempDir windowWork;
    const InterfaceStrings strings;
    const ExtractedMessage out =
        ExtractMessage(ItemWithAttachedItem(windowWork.Path()), windowWork.Path(), &strings);
    ASSERT_EQ(out.Attachments.size(), 1u);
    // A window run names the file after the attached item's subject, accent kept, plus ".eml".
    EXPECT_EQ(out.Attachments[0].Name, "Rapport d'activit\xC3\xA9.eml");
    ExpectAttachedItemFile(out.Attachments[0]);
    // The window shows the attached item inside the page, its picture too.
    EXPECT_NE(out.Document.find("Voir le graphique"), std::string::npos);
  }
}

}  // namespace
}  // namespace vellox
