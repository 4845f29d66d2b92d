// The main window as a person uses it: open a message, read the header rows,
// the attachments and the caption; drop a file; fold the attachments pane
// and save them all; close the window.

#include <signal.h>

#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QUrl>

#include "message_builder.h"
#include "shared/registry_store.h"
#include "shared/work_root.h"
#include "ui/attachment_pane.h"
#include "ui/header_block.h"
#include "ui/main_window.h"
#include "ui/termination_signal.h"
#include "ui/tool_button.h"
#include "ui/tool_label.h"
#include "ui_test_support.h"

namespace vellox {
namespace {

using testing::AttachmentPart;
using testing::gEnvironment;
using testing::ShowAndOpen;
using testing::ShownText;
using testing::WriteBytes;
using testing::ReadBytes;
using testing::NewState;
using testing::HtmlPart;
using testing::MultipartMessage;
using testing::PageText;
using testing::WaitForDocument;

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void showsHeaderRowsAttachmentsAndCaption_data();
  void showsHeaderRowsAttachmentsAndCaption();
  void displaysALargeHtmlMessage();
  void droppedTextFileShowsAsText();
  void failedOpenIsReportedAndAnOpenMeanwhileWaits();
  void attachmentPaneFoldsAndSavesAll();
  void reminderAtClose_data();
  void reminderAtClose();
  void terminationClosesTheWindowAndTheWorkFolderGoes();

 private:
  InterfaceStrings strings_;  // the built-in French texts
};

// The four rows cover Cc and Bcc each present or absent; an empty string leaves that field out of
// the message.
void MainWindowTest::showsHeaderRowsAttachmentsAndCaption_data() {
  QTest::addColumn<QString>("cc");
  QTest::addColumn<QString>("bcc");
  QTest::newRow("neither") << "" << "";
  QTest::newRow("cc") << "carol@example.org" << "";
  QTest::newRow("bcc") << "" << "dave@example.org";
  QTest::newRow("both") << "carol@example.org" << "dave@example.org";
}

void MainWindowTest::showsHeaderRowsAttachmentsAndCaption() {
  QFETCH(QString, cc);
  QFETCH(QString, bcc);
  std::string headers =
      "From: =?utf-8?Q?Am=C3=A9lie?= <amelie@example.org>\r\n"
      "To: bob@example.org\r\n"
      "Subject: =?utf-8?Q?R=C3=A9union?=\r\n"
      "Date: Tue, 15 Dec 2026 09:30:00 +0100\r\n";
  if (!cc.isEmpty()) headers += "Cc: " + cc.toStdString() + "\r\n";
  if (!bcc.isEmpty()) headers += "Bcc: " + bcc.toStdString() + "\r\n";
  const QString file = gEnvironment->Path("meeting.eml");
  // 3072 bytes so that the size column shows a round figure, 3072 / 1024 = 3, with the French unit
  // "ko".
  WriteBytes(file, QByteArray::fromStdString(MultipartMessage(
                       headers, "multipart/mixed",
                       {HtmlPart("<p>Agenda</p>"),
                        AttachmentPart("report.pdf", QByteArray(3072, 'r')),
                        AttachmentPart("notes.txt", QByteArray("n"))})));

  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(ShowAndOpen(window, file));

  HeaderBlock* header = window.header();
  const auto shown = [&](const char* name) { return ShownText(header->value(name)); };
  QCOMPARE(shown("from"), QString("Amélie <amelie@example.org>"));
  QCOMPARE(shown("to"), QString("bob@example.org"));
  QCOMPARE(shown("subject"), QString("Réunion"));
  QCOMPARE(shown("date"), QString("15/12/2026 09:30:00"));
  QCOMPARE(shown("cc"), cc.isEmpty() ? QString("<none>") : cc);
  QCOMPARE(shown("bcc"), bcc.isEmpty() ? QString("<none>") : bcc);
  // The Bcc caption's French text is checked in every row, even when the row itself is hidden.
  QCOMPARE(header->caption("bcc")->text(), QString("Copie cachée à"));
  QCOMPARE(header->caption("cc")->isVisible(), !cc.isEmpty());
  QCOMPARE(header->caption("bcc")->isVisible(), !bcc.isEmpty());
  // Rows follow one another: a Bcc row without a Cc row comes right after To.
  if (!bcc.isEmpty())
    QVERIFY(header->value("bcc")->y() > header->value(cc.isEmpty() ? "to" : "cc")->y());
  QVERIFY(header->value("subject")->y() > header->value("to")->y());
  // The values start in one column, after the widest caption.
  for (const char* name : {"from", "to", "subject"})
    QCOMPARE(header->value(name)->x(), header->value("from")->x());
  // The shared value column lies right of the subject caption's right edge, so no caption runs
  // into a value.
  QVERIFY(header->value("from")->x() > header->caption("subject")->geometry().right());

  AttachmentPane* pane = window.attachments();
  QCOMPARE(pane->caption()->text(), QString("2 fichier(s) joint(s)"));
  QCOMPARE(pane->rowCount(), 2);
  QCOMPARE(pane->name(0), QString("report.pdf"));
  QCOMPARE(pane->sizeText(0), QString("3 ko"));
  QCOMPARE(pane->name(1), QString("notes.txt"));
  QVERIFY(!pane->list()->item(0)->icon().isNull());
  // The title is the file's name without its .eml extension, then the program's name.
  QCOMPARE(window.windowTitle(), QString("meeting - Vellox"));

  // The close command empties everything.
  window.closeFile();
  QCOMPARE(window.windowTitle(), QString("Vellox"));
  // After closeFile the header block and the pane are both hidden and the pane has no rows, so
  // nothing from the closed message stays on screen.
  QVERIFY(!header->isVisible());  // no message, no header rows
  QCOMPARE(pane->rowCount(), 0);
  QVERIFY(!pane->isVisible());  // no attachment, no strip
}

void MainWindowTest::displaysALargeHtmlMessage() {
  std::string html = "<html><body>";
  int paragraphs = 0;
  // Paragraphs are added until the HTML reaches 3 MiB (3 * 1024 * 1024 = 3145728 bytes), and their
  // number is kept, so the page must show every paragraph and not a cut-off part.
  for (; html.size() < 3 * 1024 * 1024; ++paragraphs)
    html += "<p>Paragraph " + std::to_string(paragraphs) + " of a long newsletter, with <b>bold</b> words "
            "and <a href=\"https://example.org/" + std::to_string(paragraphs) + "\">a link</a>.</p>\r\n";
  html += "<p>END-OF-THE-LARGE-MESSAGE</p></body></html>";
  const QString file = gEnvironment->Path("large.eml");
  WriteBytes(file, QByteArray::fromStdString(
                       "From: a@example.org\r\nSubject: large\r\nMIME-Version: 1.0\r\n"
                       "Content-Type: text/html; charset=utf-8\r\n\r\n" + html + "\r\n"));

  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(ShowAndOpen(window, file));
  const QString text = PageText(window.view()->page());
  QVERIFY(text.startsWith("Paragraph 0 of a long newsletter"));
  // Each paragraph flattens to this sentence with its bold and link markup gone; the count must
  // equal paragraphs, so none is dropped or doubled.
  QCOMPARE(text.count("of a long newsletter, with bold words and a link."), paragraphs);
  QVERIFY(text.endsWith("END-OF-THE-LARGE-MESSAGE"));
}

void MainWindowTest::droppedTextFileShowsAsText() {
  const QString note = gEnvironment->Path("note.txt");
  WriteBytes(note, "Plain <b>not bold</b>\nsecond line\n");
  const QString pdf = gEnvironment->Path("paper.pdf");
  WriteBytes(pdf, "%PDF");

  ViewerState state = NewState();
  MainWindow window(state, strings_);
  // The spy is made before the window is shown and before any drop, so no documentLoaded signal is
  // missed.
  QSignalSpy loaded(window.view(), &MessageView::documentLoaded);
  window.show();
  const auto drop = [&](const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    // A drag-enter is sent before the drop, in the order a real drag delivers them.
    QDragEnterEvent enter(QPoint(400, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent release(QPointF(400, 400), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &release);
  };
  // Only the first of several files counts.
  drop({QUrl::fromLocalFile(note), QUrl::fromLocalFile(pdf)});
  QVERIFY(WaitForDocument(loaded));
  // 'note - Vellox': the first URL, note.txt, was opened, and paper.pdf, second in the list, was
  // ignored.
  QCOMPARE(window.windowTitle(), QString("note - Vellox"));
  // Its lines as written: the last line's end starts no empty line.
  QCOMPARE(PageText(window.view()->page()), QString("Plain <b>not bold</b>\nsecond line"));

  // A file of another kind is not opened.
  drop({QUrl::fromLocalFile(pdf)});
  // The title and state.FileName still name note.txt, so the PDF was refused.
  QCOMPARE(window.windowTitle(), QString("note - Vellox"));
  QCOMPARE(state.FileName, note.toStdString());
}

void MainWindowTest::failedOpenIsReportedAndAnOpenMeanwhileWaits() {
  const QString bad = gEnvironment->Path("bad.eml");
  const QString good = gEnvironment->Path("good.eml");
  WriteBytes(bad, "Subject: bad\r\n\r\nx\r\n");
  WriteBytes(good, "Subject: good\r\n\r\nx\r\n");
  // The default readers are copied and only Extract is wrapped, so every other step stays as it is
  // by default.
  MessageReaders readers = MessageReaders::Default(&strings_);
  const auto extract = readers.Extract;
  readers.Extract = [extract](const std::string& file, const std::string& folder,
                               const std::string& charset) {
    // Any path containing "bad" makes the read throw with this message, which the window must
    // show; every other path goes to the saved original Extract.
    if (file.find("bad") != std::string::npos) throw std::runtime_error("Cannot read bad.eml");
    return extract(file, folder, charset);
  };
  ViewerState state = NewState();
  MainWindow window(state, strings_, readers);
  window.show();

  QString reported;
  QString titleWhileReported;
  // One handler per dialog expected; here the only one is the error box for bad.eml.
  testing::DialogAnswers answers({[&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    QVERIFY(box != nullptr);
    reported = box->text();
    // A file opened while the report is up waits for the first open to end.
    window.openFile(good.toStdString());
    // Read while the box is still up: the title still shows the bare 'Vellox', so the open of
    // good.eml has not run yet.
    titleWhileReported = window.windowTitle();
    box->button(QMessageBox::Ok)->click();
  }});
  // openFile returns only after the error box is answered and the waiting open of good.eml has
  // run, so the checks below need no waiting.
  window.openFile(bad.toStdString());
  QCOMPARE(reported, QString("Cannot read bad.eml"));
  QCOMPARE(titleWhileReported, QString("Vellox"));
  QCOMPARE(window.windowTitle(), QString("good - Vellox"));
  QCOMPARE(ShownText(window.header()->value("subject")), QString("good"));
}

void MainWindowTest::attachmentPaneFoldsAndSavesAll() {
  const QString file = gEnvironment->Path("three.eml");
  WriteBytes(file, QByteArray::fromStdString(MultipartMessage(
                       "From: a@example.org\r\nSubject: three\r\n", "multipart/mixed",
                       {HtmlPart("<p>x</p>"), AttachmentPart("a.txt", "new a"),
                        AttachmentPart("b.txt", "new b"), AttachmentPart("c.txt", "new c")})));
  const QString target = gEnvironment->Path("saved");
  QDir().mkpath(target);
  // b.txt and c.txt already exist with old content, so saving all must ask twice; a.txt is new and
  // asks nothing.
  WriteBytes(target + "/b.txt", "old b");
  WriteBytes(target + "/c.txt", "old c");

  ViewerState state = NewState();
  MainWindow window(state, strings_);
  window.show();
  window.openFile(file.toStdString());
  AttachmentPane* pane = window.attachments();
  // The strip shows the files and its button at once.
  QTRY_VERIFY(pane->saveAllButton()->isVisible());
  QCOMPARE(pane->saveAllButton()->text(), QString("Tout enregistrer..."));

  QStringList questions;
  // Builds a handler that records the box's question and clicks the given button; below, No
  // answers the question for b.txt and Yes answers the one for c.txt, in the order the files are
  // saved.
  const auto answer = [&questions](QMessageBox::StandardButton button) {
    return [&questions, button](QWidget* dialog) {
      auto* box = qobject_cast<QMessageBox*>(dialog);
      QVERIFY(box != nullptr);
      questions << box->text();
      box->button(button)->click();
    };
  };
  testing::DialogAnswers answers({
      [&](QWidget* dialog) {
        auto* folders = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(folders != nullptr);
        QCOMPARE(folders->windowTitle(),
                 QString("Sélectionner le dossier dans lequel seront enregistrés les fichiers"));
        // Choosing the folder and accepting by name picks the target without any input from a
        // person.
        folders->setDirectory(target);
        QMetaObject::invokeMethod(folders, "accept");
      },
      answer(QMessageBox::No),
      answer(QMessageBox::Yes),
  });
  QTest::mouseClick(pane->saveAllButton(), Qt::LeftButton);
  // Every handler was used: the folder dialog and two questions, no more and no fewer.
  QCOMPARE(answers.Unused(), size_t(0));
  QCOMPARE(questions, QStringList({"b.txt existe déjà.\nVoulez-vous le remplacer\u00A0?",
                                   "c.txt existe déjà.\nVoulez-vous le remplacer\u00A0?"}));
  // a.txt is written fresh, b.txt keeps its old content after No, and c.txt is replaced after Yes.
  QCOMPARE(ReadBytes(target + "/a.txt"), QByteArray("new a"));
  QCOMPARE(ReadBytes(target + "/b.txt"), QByteArray("old b"));
  QCOMPARE(ReadBytes(target + "/c.txt"), QByteArray("new c"));
}

// lastShown is local time as year, month, day, hour, minute, second and milliseconds, set against
// the clock's 10:00 on 31 August 2024: a stamp one minute old is not due, while one seven months
// old is due and so is one two days ahead, so a stamp later than the clock does not hold the
// reminder back.
void MainWindowTest::reminderAtClose_data() {
  QTest::addColumn<bool>("thanked");   // "Merci" was set at start-up
  QTest::addColumn<QString>("lastShown");  // "A propos"
  QTest::addColumn<bool>("due");
  QTest::newRow("never shown") << false << "" << true;
  QTest::newRow("a minute ago") << false << "20240831095900000" << false;
  QTest::newRow("two days ahead") << false << "20240902100000000" << true;
  QTest::newRow("seven months ago") << false << "20240130100000000" << true;
  QTest::newRow("thanked") << true << "" << false;
}

void MainWindowTest::reminderAtClose() {
  QFETCH(bool, thanked);
  QFETCH(QString, lastShown);
  QFETCH(bool, due);
  // Written before the window is made, so each row starts from its own stamp, replacing the
  // previous row's.
  WriteRegistryString(kApplicationTitle, "A propos", lastShown.toStdString());
  ViewerState state = NewState();
  // ReminderDue false is the thanked case: no reminder, whatever the stamp says.
  state.ReminderDue = !thanked;
  MainWindow window(state, strings_);
  // 31 August 2024, 10:00 in Paris.
  window.setClock([] { return std::chrono::system_clock::from_time_t(1725091200); });
  QSignalSpy reminder(&window, &MainWindow::aboutReminderDue);
  bool hiddenFirst = false;
  // Records whether the window was already hidden when the reminder fired; due rows require it, so
  // the reminder comes only after the window has gone.
  connect(&window, &MainWindow::aboutReminderDue, this,
          [&] { hiddenFirst = !window.isVisible(); });
  window.show();
  // The close must succeed in every row, whether or not the reminder is due.
  QVERIFY(window.close());
  QCOMPARE(reminder.count(), due ? 1 : 0);
  QCOMPARE(hiddenFirst, due);
}

void MainWindowTest::terminationClosesTheWindowAndTheWorkFolderGoes() {
  // The reminder is due: a person's close would show it, a signal does not.
  WriteRegistryString(kApplicationTitle, "A propos", "");
  ViewerState state = NewState();
  state.ReminderDue = true;
  std::string workFolder;
  {
    MainWindow window(state, strings_);
    QSignalSpy reminder(&window, &MainWindow::aboutReminderDue);
    TerminationSignal termination;
    // SIGTERM reaches the window through received and closeForTermination, and this close must
    // show no reminder even though one is due.
    connect(&termination, &TerminationSignal::received, &window, &MainWindow::closeForTermination);
    window.show();
    // Opening an empty path still sets up a work folder, as the next check requires, and leaves
    // the title bare.
    window.openFile("");
    workFolder = state.WorkFolder;
    QVERIFY(QDir(QString::fromStdString(workFolder)).exists());
    QCOMPARE(window.windowTitle(), QString("Vellox"));
    ::raise(SIGTERM);
    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(reminder.count(), 0);
  }
  // By the end of the block, with the window closed and destroyed, the work folder must be gone.
  QVERIFY(!QDir(QString::fromStdString(workFolder)).exists());
}

}  // namespace vellox

VELLOX_UI_TEST_MAIN(vellox::MainWindowTest)
#include "main_window_test.moc"
