// An Outlook .msg file opened as a person opens it: the header rows, the
// HTML body with its picture, the attached item shown inline as a forward,
// and the attachment pane listing the file and the attached item.

#include <QLabel>

#include "message_builder.h"
#include "present/interface_strings.h"
#include "support/compound_file_builder.h"
#include "ui/attachment_pane.h"
#include "ui/main_window.h"
#include "ui_test_support.h"

namespace vellox {

using testing::CompoundFileBuilder;
using testing::MsgProperties;

// Property tags of the .msg format; a stream name joins a tag with a type, as in
// __substg1.0_3701000D for 0x3701 of type 000D, an object.
constexpr std::uint16_t kClass = 0x001A, kSubject = 0x0037, kBody = 0x1000, kHtml = 0x1013,
                        kSenderName = 0x0C1A, kSenderSmtp = 0x5D01, kDisplayName = 0x3001,
                        kAttachData = 0x3701, kAttachMethod = 0x3705, kLongFileName = 0x3707,
                        kMimeTag = 0x370E, kContentId = 0x3712;

class OutlookItemTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheBodyThePictureAndTheAttachedItem() {
    CompoundFileBuilder file;
    MsgProperties()
        .Unicode(kClass, "IPM.Note")
        .Unicode(kSubject, "Rapport trimestriel")
        .Unicode(kSenderName, "Anne Leroy")
        .Unicode(kSenderSmtp, "anne@example.org")
        .Binary(kHtml, "<html><body><p>Voici le rapport.</p><img src=\"cid:logo@x\"></body></html>")
        .Unicode(kBody, "Voici le rapport.")
        .WriteTo(file, "", MsgProperties::kTopMessage);
    // Method 1 attaches by value; its content ID matches the body's cid: source, so the picture is
    // shown in the body and not counted in the pane.
    MsgProperties()
        .Long(kAttachMethod, 1)
        .Unicode(kLongFileName, "logo.png")
        .Unicode(kMimeTag, "image/png")
        .Unicode(kContentId, "logo@x")
        .Binary(kAttachData, testing::Png(40, 20, Qt::blue).toStdString())
        .WriteTo(file, "__attach_version1.0_#00000000", MsgProperties::kChild);
    // A by-value file without a content ID, which the pane lists first.
    MsgProperties()
        .Long(kAttachMethod, 1)
        .Unicode(kLongFileName, "chiffres.csv")
        .Binary(kAttachData, "trimestre;total\r\n1;42\r\n")
        .WriteTo(file, "__attach_version1.0_#00000001", MsgProperties::kChild);
    const std::string attached = "__attach_version1.0_#00000002";
    // Method 5 embeds a message; Object marks the data property whose content lies in the
    // substorage below.
    MsgProperties()
        .Long(kAttachMethod, 5)
        .Unicode(kDisplayName, "Demande initiale")
        .Object(kAttachData)
        .WriteTo(file, attached, MsgProperties::kChild);
    // The embedded message's own properties go in the storage named for tag 0x3701 with type 000D.
    MsgProperties()
        .Unicode(kClass, "IPM.Note")
        .Unicode(kSubject, "Demande initiale")
        .Unicode(kBody, "Pouvez-vous envoyer le rapport ?")
        .WriteTo(file, attached + "/__substg1.0_3701000D", MsgProperties::kAttachedMessage);
    // Named by its content only: the window tells an Outlook item by its
    // first bytes.
    const QString path = testing::gEnvironment->Path("rapport");
    // The file has no extension, so only its content can mark it as an Outlook item.
    testing::WriteBytes(path, QByteArray::fromStdString(file.Build()));

    ViewerState state = testing::NewState();
    MainWindow window(state, strings_);
    QVERIFY(testing::ShowAndOpen(window, path));

    const QString text = testing::PageText(window.view()->page());
    QVERIFY2(text.contains("Voici le rapport."), qPrintable(text));
    QVERIFY2(text.contains("Demande initiale"), qPrintable(text));
    QVERIFY2(text.contains("Pouvez-vous envoyer le rapport ?"), qPrintable(text));
    // The inline picture is written under its file name into the img folder of the work folder.
    QVERIFY(QFile::exists(QString::fromStdString(state.WorkFolder) + "img/logo.png"));

    AttachmentPane* pane = window.attachments();
    // Two rows: the CSV file and the embedded item, not the inline logo.
    QCOMPARE(pane->caption()->text(), QString("2 fichier(s) joint(s)"));
    QCOMPARE(pane->rowCount(), 2);
    QCOMPARE(pane->name(0), QString("chiffres.csv"));
    // The embedded item is listed by its display name with .eml added.
    QCOMPARE(pane->name(1), QString("Demande initiale.eml"));
  }

 private:
  InterfaceStrings strings_;  // the built-in French texts
};

}  // namespace vellox

VELLOX_UI_TEST_MAIN(vellox::OutlookItemTest)
#include "outlook_item_test.moc"
