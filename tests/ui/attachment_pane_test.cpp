// The attachments as a person reads them: sizes in the window's language,
// small files in bytes, each file with its type's icon, a name without an
// extension completed from the content, and a file nothing opens offered
// for saving instead.

#include <stdlib.h>

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include "message_builder.h"
#include "present/language_file.h"
#include "ui/attachment_pane.h"
#include "ui/main_window.h"
#include "ui_test_support.h"

namespace vellox {
namespace {

using testing::AttachmentPart;
using testing::gEnvironment;
using testing::HtmlPart;
using testing::MultipartMessage;
using testing::NewState;
using testing::ReadBytes;
using testing::ShowAndOpen;
using testing::WriteBytes;

}  // namespace

class AttachmentPaneTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void rowsInTheWindowsLanguage_data();
  void rowsInTheWindowsLanguage();
  void fileThatNothingOpensIsOfferedForSaving();

 private:
  QString message_;
};

void AttachmentPaneTest::initTestCase() {
  message_ = gEnvironment->Path("files.eml");
  WriteBytes(message_, QByteArray::fromStdString(MultipartMessage(
                           "From: a@example.org\r\nSubject: files\r\n", "multipart/mixed",
                           {HtmlPart("<p>x</p>"), AttachmentPart("tiny.txt", "312"),
                            AttachmentPart("report.pdf", "%PDF-1.4\n" + QByteArray(1677722, 'p')),
                            AttachmentPart("picture.png", testing::Png(4, 4, Qt::red)),
                            // a part without a name: the reader names it by number
                            {"Content-Type: application/x-vendor-report\r\n"
                             "Content-Disposition: attachment\r\n",
                             "%PDF-1.4\nno name given\n"}})));  // 23 bytes
}

void AttachmentPaneTest::rowsInTheWindowsLanguage_data() {
  QTest::addColumn<QString>("language");  // "" for the built-in French texts
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QStringList>("sizes");
  QTest::newRow("French") << "" << "4 fichier(s) joint(s)"
                          << QStringList{"3 octets", "1,6 mo", "", "23 octets"};
  QTest::newRow("English") << "eng" << "4 attached file(s)"
                           << QStringList{"3 bytes", "1.6 MB", "", "23 bytes"};
}

void AttachmentPaneTest::rowsInTheWindowsLanguage() {
  QFETCH(QString, language);
  QFETCH(QString, caption);
  QFETCH(QStringList, sizes);
  const InterfaceStrings strings =
      language.isEmpty() ? InterfaceStrings()
                         : ReadLanguageFile(VELLOX_DATA "/Lang/" + language.toStdString() + ".lng");
  ViewerState state = NewState();
  MainWindow window(state, strings);
  QVERIFY(ShowAndOpen(window, message_));

  AttachmentPane* pane = window.attachments();
  QCOMPARE(pane->caption()->text(), caption);
  QTreeWidget* list = pane->list();
  QCOMPARE(list->topLevelItemCount(), 4);
  QStringList names, shownSizes, icons;
  for (int i = 0; i < 4; ++i) {
    names << list->topLevelItem(i)->text(0);
    shownSizes << list->topLevelItem(i)->text(1);
    icons << list->topLevelItem(i)->icon(0).name();
  }
  // The picture's size depends on the PNG encoder: only its unit is checked.
  QVERIFY2(shownSizes[2].endsWith(language.isEmpty() ? " octets" : " bytes"), qPrintable(shownSizes[2]));
  shownSizes[2].clear();
  QCOMPARE(shownSizes, sizes);
  // The nameless part's content names its type, so its name gets the extension,
  // on disk too: saving or opening it keeps what it is.
  QCOMPARE(names, QStringList({"tiny.txt", "report.pdf", "picture.png", "Fichier_joint_4.pdf"}));
  QVERIFY(QFileInfo::exists(QString::fromStdString(state.WorkFolder) + "Fichier_joint_4.pdf"));
  // Each type has its own icon from the desktop's theme, not one blank page for all.
  for (const QString& icon : icons) QVERIFY2(!icon.isEmpty(), qPrintable(icons.join(',')));
  QCOMPARE(icons[1], icons[3]);
  QCOMPARE(QSet<QString>({icons[0], icons[1], icons[2]}).size(), 3);
}

void AttachmentPaneTest::fileThatNothingOpensIsOfferedForSaving() {
  // A fresh system: no desktop entry opens anything.
  const QString empty = gEnvironment->Path("no-programs");
  QDir().mkpath(empty);
  setenv("XDG_DATA_DIRS", empty.toUtf8().constData(), 1);
  setenv("XDG_DATA_HOME", empty.toUtf8().constData(), 1);
  setenv("XDG_CONFIG_DIRS", empty.toUtf8().constData(), 1);

  ViewerState state = NewState();
  const InterfaceStrings strings;
  MainWindow window(state, strings);
  QVERIFY(ShowAndOpen(window, message_));
  QTreeWidget* list = window.attachments()->list();
  window.attachments()->toggle();
  QTRY_VERIFY(list->isVisible());

  QString question;
  const QString saved = gEnvironment->Path("saved-report.pdf");
  testing::DialogAnswers answers({
      [&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box != nullptr);
        question = box->text();
        box->button(QMessageBox::Save)->click();
      },
      [&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files != nullptr);
        files->selectFile(saved);
        QMetaObject::invokeMethod(files, "accept");
      },
  });
  QTreeWidgetItem* report = list->topLevelItem(1);
  const QPoint where = list->visualItemRect(report).center();
  // A double click: a click, then the second press that makes it double.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, where);
  QTRY_COMPARE(answers.Unused(), size_t(0));
  QCOMPARE(question, QString("Aucun programme de ce système n'ouvre report.pdf.\n"
                             "Voulez-vous enregistrer le fichier\u00A0?"));
  QTRY_VERIFY(ReadBytes(saved).startsWith("%PDF-1.4\n"));
}

}  // namespace vellox

VELLOX_UI_TEST_MAIN(vellox::AttachmentPaneTest)
#include "attachment_pane_test.moc"
