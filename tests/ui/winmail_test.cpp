// A message from Outlook whose content is all inside winmail.dat, opened
// as a person opens it: the attachment pane lists the files inside, and
// the body shows what Outlook wrote.

#include <QLabel>

#include "message_builder.h"
#include "present/interface_strings.h"
#include "../support/tnef_builder.h"
#include "ui/attachment_pane.h"
#include "ui/main_window.h"
#include "ui_test_support.h"

namespace vellox {

class WinmailTest : public QObject {
  Q_OBJECT

 private slots:
  void listsTheFilesInsideAndShowsTheBody() {
    // The first attachment carries both a short name and a long Unicode name; the second has only
    // its short name.
    testing::TnefBuilder tnef;
    tnef.Attachment("BUDGET~1.XLS", std::string(2048, 'c'), u"budget 2025.xlsx")
        .Attachment("PHOTO.JPG", "\xFF\xD8\xFF pixels")
        .MessageProps(testing::MapiProps().Variable(
            0x0102, 0x1013, "<html><body><p>Bonjour, voici le budget.</p></body></html>"));
    // The TNEF bytes travel base64-encoded as the only part, named winmail.dat, so everything the
    // pane and the view show must come out of it.
    const std::string message =
        "From: Outlook <o@example.org>\r\nSubject: Budget\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
        "--b\r\nContent-Type: application/ms-tnef; name=\"winmail.dat\"\r\n"
        "Content-Transfer-Encoding: base64\r\n"
        "Content-Disposition: attachment; filename=\"winmail.dat\"\r\n\r\n" +
        testing::Base64Text(tnef.Bytes()) + "--b--\r\n";
    const QString file = testing::gEnvironment->Path("budget.eml");
    testing::WriteBytes(file, QByteArray::fromStdString(message));

    ViewerState state = testing::NewState();
    MainWindow window(state, strings_);
    QVERIFY(testing::ShowAndOpen(window, file));

    AttachmentPane* pane = window.attachments();
    // The count is of the two files inside winmail.dat, not of the winmail.dat part itself.
    QCOMPARE(pane->caption()->text(), QString("2 fichier(s) joint(s)"));
    QCOMPARE(pane->rowCount(), 2);
    // Where a long name exists it is shown instead of the short one.
    QCOMPARE(pane->name(0), QString("budget 2025.xlsx"));
    // The 2048-byte content is expected to read as "2 ko".
    QCOMPARE(pane->sizeText(0), QString("2 ko"));
    QCOMPARE(pane->name(1), QString("PHOTO.JPG"));
    // Only the paragraph's text is expected: the HTML markup must not show.
    QCOMPARE(testing::PageText(window.view()->page()), QString("Bonjour, voici le budget."));
  }

 private:
  InterfaceStrings strings_;  // the built-in French texts
};

}  // namespace vellox

VELLOX_UI_TEST_MAIN(vellox::WinmailTest)
#include "winmail_test.moc"
