// The attachments as a person reads them: every file at once with its
// type's icon and its size (in the window's language, small files in bytes),
// wrapping into rows and scrolling past a few, no strip for a message
// without any, a name without an extension completed from the content, and
// a file nothing opens offered for saving instead.

#include <stdlib.h>

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QListWidget>
#include <QScrollBar>
#include <QToolButton>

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
  void stripShowsEveryFileAtOnce_data();
  void stripShowsEveryFileAtOnce();
  void smallWindowKeepsTheMessageInView();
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
  QCOMPARE(pane->rowCount(), 4);
  QStringList names, shownSizes, icons;
  for (int i = 0; i < 4; ++i) {
    names << pane->name(i);
    shownSizes << pane->sizeText(i);
    icons << pane->list()->item(i)->icon().name();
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

void AttachmentPaneTest::stripShowsEveryFileAtOnce_data() {
  QTest::addColumn<int>("files");
  QTest::newRow("none") << 0;
  QTest::newRow("three") << 3;
  QTest::newRow("forty") << 40;
}

void AttachmentPaneTest::stripShowsEveryFileAtOnce() {
  QFETCH(int, files);
  std::vector<testing::Part> parts{HtmlPart("<p>the body</p>")};
  for (int i = 1; i <= files; ++i)
    parts.push_back(AttachmentPart("quarterly report " + std::to_string(i) + ".pdf",
                                   "%PDF-1.4\n" + QByteArray(i * 1100, 'p')));
  const QString file = gEnvironment->Path(QString("strip-%1.eml").arg(files));
  WriteBytes(file, QByteArray::fromStdString(MultipartMessage(
                       "From: a@example.org\r\nSubject: files\r\n", "multipart/mixed", parts)));
  ViewerState state = NewState();
  const InterfaceStrings strings;
  MainWindow window(state, strings);
  window.resize(900, 700);
  QVERIFY(ShowAndOpen(window, file));
  AttachmentPane* pane = window.attachments();
  QListWidget* list = pane->list();
  testing::Shoot(&window, QString("strip-%1").arg(files));

  if (files == 0) {
    // No strip, no "0 attached files": the message takes the room.
    QVERIFY(!pane->isVisible());
    QTRY_VERIFY(window.view()->mapTo(&window, QPoint(0, window.view()->height())).y() >
                window.height() - 10);
    return;
  }
  QVERIFY(pane->isVisible());
  QCOMPARE(pane->caption()->text(), QString("%1 fichier(s) joint(s)").arg(files));
  QVERIFY(pane->saveAllButton()->isVisible());
  QCOMPARE(pane->rowCount(), files);
  QCOMPARE(pane->sizeText(0), QString("1 ko"));
  QTRY_COMPARE(pane->height(), pane->wantedHeight());
  const QRect viewport = list->viewport()->rect();
  if (files == 3) {
    // Side by side in one row, every name readable without a click or a scroll.
    QCOMPARE(pane->fileRows(), 1);
    for (int i = 0; i < files; ++i) {
      const QRect entry = list->visualItemRect(list->item(i));
      QVERIFY2(viewport.contains(entry), qPrintable(pane->name(i)));
      QCOMPARE(entry.top(), list->visualItemRect(list->item(0)).top());
      QVERIFY(entry.width() > list->fontMetrics().horizontalAdvance(pane->name(i) + " (1 ko)"));
    }
    QVERIFY(!list->verticalScrollBar()->isVisible());
    // A narrower window wraps them to a second row, still all in view.
    window.resize(520, 700);
    QTRY_VERIFY(pane->fileRows() >= 2);
    QTRY_COMPARE(pane->height(), pane->wantedHeight());
    QTRY_VERIFY(list->visualItemRect(list->item(2)).top() >
                list->visualItemRect(list->item(0)).bottom());
    testing::Shoot(&window, "strip-3-narrow");
    for (int i = 0; i < files; ++i)
      QVERIFY2(list->viewport()->rect().contains(list->visualItemRect(list->item(i))),
               qPrintable(pane->name(i)));
  } else {
    // Many files: a few rows show and the rest scroll, the message keeps its room.
    QVERIFY(pane->fileRows() > AttachmentPane::kVisibleRows);
    QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
    QVERIFY(pane->height() < 160);
    QVERIFY(window.view()->height() > 300);
    list->scrollToItem(list->item(files - 1));
    QVERIFY(viewport.intersects(list->visualItemRect(list->item(files - 1))));
  }
}

void AttachmentPaneTest::smallWindowKeepsTheMessageInView() {
  const QString file = gEnvironment->Path("small.eml");
  WriteBytes(file, QByteArray::fromStdString(MultipartMessage(
                       "From: Ann Example <ann@example.org>\r\nTo: bob@example.org, "
                       "carol@example.org\r\nSubject: A subject of a few words\r\n"
                       "Date: Tue, 15 Dec 2026 09:30:00 +0100\r\n",
                       "multipart/mixed",
                       {HtmlPart("<p>the body</p>"), AttachmentPart("one.txt", "1"),
                        AttachmentPart("two.txt", "2"), AttachmentPart("three.txt", "3"),
                        AttachmentPart("four.txt", "4")})));
  ViewerState state = NewState();
  const InterfaceStrings strings;
  MainWindow window(state, strings);
  window.resize(400, 300);
  QVERIFY(ShowAndOpen(window, file));
  QTRY_VERIFY(window.attachments()->isVisible());
  testing::Shoot(&window, "small-window");
  QCOMPARE(window.size(), QSize(400, 300));
  // The body keeps a few lines of room; the strip scrolls instead.
  QTRY_VERIFY2(window.view()->height() >= 60, qPrintable(QString::number(window.view()->height())));
  QVERIFY(window.view()->isVisible());
  QVERIFY(window.attachments()->height() >= AttachmentPane::kCaptionHeight);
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
  QListWidget* list = window.attachments()->list();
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
  QListWidgetItem* report = list->item(1);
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
