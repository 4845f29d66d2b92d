// Printing and exporting as a person does it: open a message, export it as
// HTML, text or PDF through the save dialog, print it to a PDF file, look at
// the print preview, from the tool bar's keys or the body's menu. What is
// checked is what the files hold, what the preview shows, and that the
// window answered all along.

#include <sys/stat.h>

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <QWebEngineView>
#include <QWebEngineProfile>

#include "message_builder.h"
#include "present/language_file.h"
#include "shared/work_root.h"
#include "ui/busy_bar.h"
#include "ui/main_window.h"
#include "ui/print_copy.h"
#include "ui/print_preview_dialog.h"
#include "ui_test_support.h"

namespace vellox {
namespace {

using testing::Base64Lines;
using testing::DialogAnswers;
using testing::gEnvironment;
using testing::WriteBytes;
using testing::ReadBytes;
using testing::NewState;
using testing::HtmlPart;
using testing::Inspect;
using testing::MultipartMessage;
using testing::Part;
using testing::Png;
using testing::WaitForDocument;

// A message with an escaped-looking subject, a copy recipient, an inline
// picture and an attachment.
QString WriteMessage(const QString& name) {
  const std::string body = "<p>Quarterly figures: apple pear</p>"
                           "<img id=\"dot\" src=\"cid:dot@example.org\">";
  const Part html = HtmlPart(body);
  const std::string pictureHeaders =
      "Content-Type: image/png; name=\"dot.png\"\r\n"
      "Content-Transfer-Encoding: base64\r\n"
      "Content-ID: <dot@example.org>\r\n"
      "Content-Disposition: inline; filename=\"dot.png\"\r\n";
  const Part related{"Content-Type: multipart/related; boundary=\"b2\"\r\n",
                     "--b2\r\n" + html.headers + "\r\n" + html.body + "\r\n--b2\r\n" +
                         pictureHeaders + "\r\n" + Base64Lines(Png(12, 8, Qt::red)) + "--b2--"};
  const QString file = gEnvironment->Path(name);
  WriteBytes(file, QByteArray::fromStdString(MultipartMessage(
                       "From: Anne <anne@example.org>\r\nTo: bob@example.org\r\n"
                       "Cc: carol@example.org\r\nSubject: Budget <2025> & co\r\n"
                       "Date: Tue, 15 Dec 2026 09:30:00 +0100\r\n",
                       "multipart/mixed",
                       {related, testing::AttachmentPart("annex.txt", "annex")})));
  return file;
}

QLineEdit* NameBox(QWidget* dialog) { return dialog->findChild<QLineEdit*>("fileNameEdit"); }
QComboBox* TypeBox(QWidget* dialog) { return dialog->findChild<QComboBox*>("fileTypeCombo"); }

// Answers the export dialog: picks the type at `typeIndex` (from 0) with the
// keyboard, as a person would, records what the name box then shows, and
// saves under `name` in `folder` (or under the name the box holds when
// `name` is empty).
DialogAnswers::Handler SaveAs(const QString& folder, const QString& name, int typeIndex,
                              QString* proposed) {
  return [=](QWidget* dialog) {
    auto* files = qobject_cast<QFileDialog*>(dialog);
    QVERIFY(files != nullptr);
    files->setDirectory(folder);
    QComboBox* types = TypeBox(dialog);
    QVERIFY(types != nullptr);
    types->setFocus();
    while (types->currentIndex() > typeIndex) QTest::keyClick(types, Qt::Key_Up);
    while (types->currentIndex() < typeIndex) QTest::keyClick(types, Qt::Key_Down);
    if (proposed != nullptr) *proposed = NameBox(dialog)->text();
    if (!name.isEmpty()) NameBox(dialog)->setText(name);
    QTest::keyClick(NameBox(dialog), Qt::Key_Return);
  };
}

// A window showing the message, loaded, in the built-in French or in the
// language of data/Lang/<language>.lng.
struct OpenWindow {
  explicit OpenWindow(const QString& file, const QString& language = {})
      : strings(language.isEmpty()
                    ? InterfaceStrings()
                    : ReadLanguageFile(VELLOX_DATA "/Lang/" + language.toStdString() + ".lng")),
        window(state, strings) {
    ok = testing::ShowAndOpen(window, file);
  }
  InterfaceStrings strings;
  ViewerState state = NewState();
  MainWindow window;
  bool ok = false;
};

// Waits for the window's output to end; its outcome, or false when it never
// ends.
bool WaitForOutput(QSignalSpy& finished, int timeoutMs = 60000) {
  if (finished.isEmpty() && !finished.wait(timeoutMs)) return false;
  return finished.takeFirst().value(0).toBool();
}

// Ticks every 100 ms; the longest time between two ticks (or since the last
// one) says whether the event loop answered all along.
class LoopWatch {
 public:
  LoopWatch() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { longest_ = std::max(longest_, clock_.restart()); });
    clock_.start();
    timer_.start(100);
  }
  qint64 longestGapMs() const { return std::max(longest_, clock_.elapsed()); }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 longest_ = 0;
};

// Right-clicks the body and picks `item` in its menu with the mouse.
bool ChooseFromMenu(MainWindow& window, const QString& item) {
  bool chosen = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || chosen) return;
    for (QAction* action : menu->actions())
      if (action->text() == item && action->isEnabled()) {
        chosen = true;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        return;
      }
    menu->close();  // not there: the wait below fails
  });
  poll.start(20);
  QTest::mouseClick(window.view()->focusProxy(), Qt::RightButton, {}, QPoint(20, 20));
  return QTest::qWaitFor([&] { return chosen; }, 10000);
}

// Answers the print dialog: prints to the PDF file `pdf` (with no printer
// installed the dialog offers only that); `afterwards` runs once it is
// accepted.
DialogAnswers::Handler PrintTo(const QString& pdf, std::function<void()> afterwards = {}) {
  return [=](QWidget* dialog) {
    QVERIFY(qobject_cast<QPrintDialog*>(dialog) != nullptr);
    auto* file = dialog->findChild<QLineEdit*>("filename");
    QVERIFY(file != nullptr);
    file->setText(pdf);
    QMetaObject::invokeMethod(dialog, "accept");
    if (afterwards) afterwards();
  };
}

// What pdftotext reads in a PDF file, in layout order.
QString PdfText(const QString& pdf) {
  QProcess toText;
  toText.start("pdftotext", {"-layout", pdf, "-"});
  if (!toText.waitForFinished(30000)) return "<pdftotext (poppler-utils) did not run>";
  return QString::fromUtf8(toText.readAllStandardOutput());
}

// The pages and pictures of a PDF file, as poppler counts them.
int PdfPages(const QString& pdf) {
  QPdfDocument document;
  return document.load(pdf) == QPdfDocument::Error::None ? document.pageCount() : -1;
}

int PdfPictures(const QString& pdf) {
  QProcess list;
  list.start("pdfimages", {"-list", pdf});
  if (!list.waitForFinished(30000)) return -1;
  // Two heading lines, then one line per picture.
  return static_cast<int>(list.readAllStandardOutput().trimmed().count('\n')) - 1;
}

// The mode a new file gets from the process's umask.
mode_t UsualMode() {
  const mode_t mask = umask(022);
  umask(mask);
  return 0666 & ~mask;
}

mode_t ModeOf(const QString& path) {
  struct stat status {};
  return stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

}  // namespace

class PrintExportTest : public QObject {
  Q_OBJECT

 private slots:
  void htmlExportCarriesItsPictures();
  void htmlExportFramesFitTheirContent();
  void textExportFollowsTheChosenType_data();
  void textExportFollowsTheChosenType();
  void pdfExportHoldsHeaderAndBody();
  void menuCommandsKeepTheWindowAnswering_data();
  void menuCommandsKeepTheWindowAnswering();
  void printsTextNotPictures();
  void cancelledPrintThenPreview();
  void failureSaysWhatFailed_data();
  void failureSaysWhatFailed();
  void nothingHappensWithoutAFile();
};

void PrintExportTest::htmlExportCarriesItsPictures() {
  OpenWindow open(WriteMessage("pictures.eml"));
  QVERIFY(open.ok);
  const QString folder = gEnvironment->Path("html-out");
  QDir().mkpath(folder);
  // "#" would end a URL's path: the references must survive it.
  DialogAnswers answers({SaveAs(folder, "report #1.html", 0, nullptr)});
  QSignalSpy finished(&open.window, &MainWindow::outputFinished);
  open.window.exportMessage();
  QCOMPARE(answers.Unused(), size_t(0));
  QVERIFY(WaitForOutput(finished));

  const QString exported = folder + "/report #1.html";
  const QString html = QString::fromUtf8(ReadBytes(exported));
  QVERIFY(html.startsWith("<meta charset=\"utf-8\">\r\n"));
  QVERIFY(html.contains("src=\"report%20%231_files/dot.png\""));
  QVERIFY(!html.contains(QString::fromStdString(open.state.WorkFolder)));
  QCOMPARE(ReadBytes(folder + "/report #1_files/dot.png"), Png(12, 8, Qt::red));
  // The user's usual mode, as any other file they make, not the work folder's.
  QCOMPARE(ModeOf(exported), UsualMode());
  QCOMPARE(ModeOf(folder + "/report #1_files/dot.png"), UsualMode());
  // The print header, escaped: the subject's "<2025>" is text, not a tag.
  QVERIFY(html.contains("<b>Objet :</b> Budget &lt;2025&gt; &amp; co<br>"));
  QVERIFY(html.contains("<b>Copie à :</b> carol@example.org<br>"));
  QVERIFY(html.contains("annex.txt<br>"));

  // Opened on its own, the file finds its picture.
  QWebEngineProfile profile;
  QWebEnginePage page(&profile);
  QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
  page.load(QUrl::fromLocalFile(exported));
  QVERIFY(loaded.wait(30000));
  QCOMPARE(Inspect(&page, "document.getElementById('dot').naturalWidth").toInt(), 12);
  QCOMPARE(Inspect(&page, "document.characterSet").toString(), QString("UTF-8"));

}

void PrintExportTest::htmlExportFramesFitTheirContent() {
  const QString file = gEnvironment->Path("frames.eml");
  const Part text{"Content-Type: text/plain; charset=utf-8\r\n", "The introduction"};
  WriteBytes(file, QByteArray::fromStdString(MultipartMessage(
                       "From: anne@example.org\r\nSubject: Frames\r\n", "multipart/mixed",
                       {text, HtmlPart("<p>The framed part " + QString("wraps ").repeated(60).toStdString() + "</p>"), text})));
  OpenWindow open(file);
  QVERIFY(open.ok);
  const QString folder = gEnvironment->Path("frames-out");
  QDir().mkpath(folder);
  DialogAnswers answers({SaveAs(folder, "frames.html", 0, nullptr)});
  QSignalSpy finished(&open.window, &MainWindow::outputFinished);
  open.window.exportMessage();
  QVERIFY(WaitForOutput(finished));

  // In a browser's window, wide or narrow, the part's frame is as tall as
  // its content: no blank gap below it, nothing cut off.
  QWebEngineView browser;
  browser.resize(1250, 700);
  browser.show();
  QSignalSpy shown(&browser, &QWebEngineView::loadFinished);
  browser.load(QUrl::fromLocalFile(folder + "/frames.html"));
  QVERIFY(shown.wait(30000));
  const QString frame = "document.querySelector('iframe.vx-html')";
  QVERIFY(Inspect(browser.page(), frame + ".contentDocument.body.innerText")
              .toString()
              .startsWith("The framed part wraps"));
  const auto height = [&](const QString& of) {
    return Inspect(browser.page(), "Math.ceil(" + of + ".getBoundingClientRect().height)").toInt();
  };
  QTRY_COMPARE(height(frame), height(frame + ".contentDocument.documentElement"));
  const int wide = height(frame);
  browser.resize(420, 700);
  QTRY_VERIFY(height(frame + ".contentDocument.documentElement") > wide);
  QTRY_COMPARE(height(frame), height(frame + ".contentDocument.documentElement"));
}

void PrintExportTest::textExportFollowsTheChosenType_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("typed");  // what the user types over the proposal; "" keeps it
  QTest::addColumn<QString>("written");
  QTest::addColumn<bool>("header");
  // The proposal is the subject, made a file name, with the chosen type's extension.
  QTest::newRow("proposed name") << "message.eml" << "" << "Budget (2025) & co.txt" << true;
  QTest::newRow("bare name") << "message.eml" << "notes" << "notes.txt" << true;
  QTest::newRow("html file") << "page.html" << "page export" << "page export.txt" << false;
}

void PrintExportTest::textExportFollowsTheChosenType() {
  QFETCH(QString, file);
  QFETCH(QString, typed);
  QFETCH(QString, written);
  QFETCH(bool, header);
  QString path;
  if (file.endsWith(".eml")) {
    path = WriteMessage(file);
  } else {
    path = gEnvironment->Path(file);
    WriteBytes(path, "<html><body><p>Quarterly figures: apple pear</p></body></html>");
  }
  OpenWindow open(path);
  QVERIFY(open.ok);
  const QString folder = gEnvironment->Path("text-out-" + QString(QTest::currentDataTag()));
  QDir().mkpath(folder);
  QString proposed;
  DialogAnswers answers({SaveAs(folder, typed, 1, &proposed)});
  QSignalSpy finished(&open.window, &MainWindow::outputFinished);
  open.window.exportMessage();
  QCOMPARE(answers.Unused(), size_t(0));
  QVERIFY(WaitForOutput(finished));

  if (header) QCOMPARE(proposed, QString("Budget (2025) & co.txt"));
  const QString text = QString::fromUtf8(ReadBytes(folder + '/' + written));
  QVERIFY2(text.contains("Quarterly figures: apple pear\r\n"), qPrintable(text));
  QCOMPARE(text.startsWith("Objet : Budget <2025> & co\r\nDe : Anne <anne@example.org>\r\n"),
           header);
  QCOMPARE(text.contains("Copie à : carol@example.org\r\n"), header);
  QVERIFY(!text.contains("Copie cachée à"));
  QCOMPARE(text.count('\n'), text.count("\r\n"));  // every line ends in CR LF
}

void PrintExportTest::pdfExportHoldsHeaderAndBody() {
  OpenWindow open(WriteMessage("pdf.eml"));
  QVERIFY(open.ok);
  const QString folder = gEnvironment->Path("pdf-out");
  QDir().mkpath(folder);
  DialogAnswers answers({SaveAs(folder, "budget.pdf", 2, nullptr)});
  QSignalSpy finished(&open.window, &MainWindow::outputFinished);
  open.window.exportMessage();
  QCOMPARE(answers.Unused(), size_t(0));
  QVERIFY(WaitForOutput(finished));

  const QString pdf = folder + "/budget.pdf";
  QVERIFY(ReadBytes(pdf).startsWith("%PDF-"));
  QCOMPARE(ModeOf(pdf), UsualMode());
  const QString text = PdfText(pdf);
  QVERIFY2(text.contains("Objet : Budget <2025> & co"), qPrintable(text));
  QVERIFY(text.contains("Pièces jointes :"));
  QVERIFY(text.contains("Quarterly figures: apple pear"));
}

void PrintExportTest::menuCommandsKeepTheWindowAnswering_data() {
  QTest::addColumn<QString>("item");
  QTest::newRow("print") << "Print...";
  QTest::newRow("print preview") << "Print preview...";
  QTest::newRow("export") << "Export...";
}

void PrintExportTest::menuCommandsKeepTheWindowAnswering() {
  QFETCH(QString, item);
  OpenWindow open(WriteMessage("menu.eml"), "eng");
  QVERIFY(open.ok);
  const QString pdf = gEnvironment->Path("menu-" + QString(QTest::currentDataTag()) + ".pdf");
  QStringList types;
  int previewPages = -1;
  const DialogAnswers::Handler answer =
      item == "Print..." ? PrintTo(pdf)
      : item == "Export..."
          ? DialogAnswers::Handler([&](QWidget* dialog) {
              for (int i = 0; i < TypeBox(dialog)->count(); ++i) types << TypeBox(dialog)->itemText(i);
              SaveAs(QFileInfo(pdf).absolutePath(), QFileInfo(pdf).fileName(), 2, nullptr)(dialog);
            })
          : DialogAnswers::Handler([&](QWidget* dialog) {
              auto* preview = qobject_cast<PrintPreviewDialog*>(dialog);
              QVERIFY(preview != nullptr);
              QCOMPARE(preview->windowTitle(), QString("Print preview"));
              previewPages = preview->document()->pageCount();
              if (qEnvironmentVariableIsSet("VELLOX_SHOTS")) {
                QProcess::execute("import", {"-window", "root",
                                             qEnvironmentVariable("VELLOX_SHOTS") + "/print-preview.png"});
              }
              preview->close();
            });
  DialogAnswers answers({answer});
  QSignalSpy finished(&open.window, &MainWindow::outputFinished);
  LoopWatch watch;
  QVERIFY(ChooseFromMenu(open.window, item));
  QVERIFY(WaitForOutput(finished));
  QTRY_COMPARE(answers.Unused(), size_t(0));
  QVERIFY2(watch.longestGapMs() < 1000, qPrintable(QString::number(watch.longestGapMs())));
  QVERIFY(QApplication::activeModalWidget() == nullptr);

  if (item == "Print preview...") {
    QCOMPARE(previewPages, 1);
    return;
  }
  if (item == "Export...")
    QCOMPARE(types, QStringList({"HTML file (*.html *.htm)", "Text file (*.txt)", "PDF file (*.pdf)",
                                 "All files (*)"}));
  const QString text = PdfText(pdf);
  QVERIFY2(text.contains("Quarterly figures: apple pear"), qPrintable(text));
}

void PrintExportTest::printsTextNotPictures() {
  OpenWindow open(WriteMessage("print.eml"));
  QVERIFY(open.ok);
  const QString pdf = gEnvironment->Path("printed.pdf");
  DialogAnswers answers({PrintTo(pdf)});
  QSignalSpy finished(&open.window, &MainWindow::outputFinished);
  open.window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&open.window));
  QTest::keyClick(&open.window, Qt::Key_P, Qt::ControlModifier);
  QVERIFY(WaitForOutput(finished));
  QCOMPARE(answers.Unused(), size_t(0));

  // Selectable text, header block first; the inline picture stays a picture.
  const QString text = PdfText(pdf);
  QVERIFY2(text.contains("Objet : Budget <2025> & co"), qPrintable(text));
  QVERIFY(text.contains("Copie à : carol@example.org"));
  QVERIFY(text.indexOf("Objet :") < text.indexOf("Quarterly figures: apple pear"));
  QCOMPARE(PdfPages(pdf), 1);
  QCOMPARE(PdfPictures(pdf), 1);
  // A page drawn as a picture would weigh megabytes.
  const qint64 size = QFileInfo(pdf).size();
  QVERIFY2(size > 1000 && size < 200 * 1024, qPrintable(QString::number(size)));
  QCOMPARE(ModeOf(pdf), UsualMode());
}

void PrintExportTest::cancelledPrintThenPreview() {
  OpenWindow open(WriteMessage("cancel.eml"));
  QVERIFY(open.ok);
  const QString pdf = gEnvironment->Path("cancelled.pdf");
  int previewPages = -1;
  DialogAnswers answers({PrintTo(pdf), [&](QWidget* dialog) {
                           auto* preview = qobject_cast<PrintPreviewDialog*>(dialog);
                           QVERIFY(preview != nullptr);
                           previewPages = preview->document()->pageCount();
                           preview->close();
                         }});
  QSignalSpy finished(&open.window, &MainWindow::outputFinished);
  LoopWatch watch;
  open.window.printMessage();
  // The dialog was answered: the document is being made, the bar offers to stop.
  BusyBar* bar = open.window.busyBar();
  QVERIFY(bar->isVisible());
  QTest::mouseClick(bar->cancelButton(), Qt::LeftButton);
  QCOMPARE(finished.count(), 1);
  QVERIFY(!WaitForOutput(finished));
  QVERIFY(!bar->isVisible());

  open.window.previewMessage();
  QVERIFY(WaitForOutput(finished));
  QTRY_COMPARE(answers.Unused(), size_t(0));
  QCOMPARE(previewPages, 1);
  QVERIFY2(watch.longestGapMs() < 1000, qPrintable(QString::number(watch.longestGapMs())));
  // The cancelled print never comes out, and no failure was reported.
  QVERIFY(!QFileInfo::exists(pdf));
  QVERIFY(open.window.findChild<QMessageBox*>("outputFailure") == nullptr);
}

void PrintExportTest::failureSaysWhatFailed_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<bool>("print");
  QTest::addColumn<QString>("said");  // "%1" stands for the file
  QTest::newRow("print, English") << "eng" << true << "The message could not be printed.";
  QTest::newRow("export, English") << "eng" << false << "The message could not be exported to %1.";
  QTest::newRow("export, French") << "fra" << false << "Le message n'a pas pu être exporté vers %1.";
}

// The folder chosen in the dialog is gone when the file is to be written.
void PrintExportTest::failureSaysWhatFailed() {
  QFETCH(QString, language);
  QFETCH(bool, print);
  QFETCH(QString, said);
  OpenWindow open(WriteMessage("fail.eml"), language);
  QVERIFY(open.ok);
  const QString folder = gEnvironment->Path("gone-" + QString(QTest::currentDataTag()));
  QDir().mkpath(folder);
  const QString pdf = folder + "/out.pdf";
  const auto removeFolder = [folder] { QDir(folder).removeRecursively(); };
  DialogAnswers answers({print ? PrintTo(pdf, removeFolder)
                               : DialogAnswers::Handler([&](QWidget* dialog) {
                                   SaveAs(folder, "out.pdf", 2, nullptr)(dialog);
                                   removeFolder();
                                 })});
  QSignalSpy finished(&open.window, &MainWindow::outputFinished);
  if (print)
    open.window.printMessage();
  else
    open.window.exportMessage();
  QVERIFY(!WaitForOutput(finished));
  auto* box = open.window.findChild<QMessageBox*>("outputFailure");
  QVERIFY(box != nullptr);
  said.replace("%1", pdf);
  QVERIFY2(box->text().startsWith(said + "\n\n"), qPrintable(box->text()));
  // The system's reason follows.
  QVERIFY(box->text().size() > said.size() + 4);
  box->close();
}

void PrintExportTest::nothingHappensWithoutAFile() {
  InterfaceStrings strings;
  ViewerState state = NewState();
  MainWindow window(state, strings);
  window.show();
  bool dialogShown = false;
  DialogAnswers answers({[&](QWidget* dialog) {
    dialogShown = true;
    dialog->close();
  }});
  window.printMessage();
  window.previewMessage();
  window.exportMessage();
  window.showSource();
  // An event queued now runs after whatever the commands put off.
  bool settled = false;
  QMetaObject::invokeMethod(&window, [&settled] { settled = true; }, Qt::QueuedConnection);
  QTRY_VERIFY(settled);
  QVERIFY(!dialogShown);
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  QVERIFY(window.sourceWindows().empty());
}

}  // namespace vellox

#include "print_export_test.moc"

VELLOX_UI_TEST_MAIN(vellox::PrintExportTest)
