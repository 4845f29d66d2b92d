// Printing and exporting as a person does it: open a message, export it as
// HTML, text or PDF through the save dialog, look at the print preview.
// What is checked is what the files hold and what the preview shows.

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QImage>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QUrl>
#include <QWebEngineProfile>

#include "message_builder.h"
#include "shared/work_root.h"
#include "ui/main_window.h"
#include "ui/print_copy.h"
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

// A window showing the message, loaded.
struct OpenWindow {
  explicit OpenWindow(const QString& file) : window(state, strings) {
    ok = testing::ShowAndOpen(window, file);
  }
  InterfaceStrings strings;
  ViewerState state = NewState();
  MainWindow window;
  bool ok = false;
};

}  // namespace

class PrintExportTest : public QObject {
  Q_OBJECT

 private slots:
  void htmlExportCarriesItsPictures();
  void textExportFollowsTheChosenType_data();
  void textExportFollowsTheChosenType();
  void pdfExportHoldsHeaderAndBody();
  void printsThroughThePrintDialog();
  void previewShowsPages();
  void nothingHappensWithoutAFile();
};

void PrintExportTest::htmlExportCarriesItsPictures() {
  OpenWindow open(WriteMessage("pictures.eml"));
  QVERIFY(open.ok);
  const QString folder = gEnvironment->Path("html-out");
  QDir().mkpath(folder);
  // "#" would end a URL's path: the references must survive it.
  DialogAnswers answers({SaveAs(folder, "report #1.html", 0, nullptr)});
  open.window.exportMessage();
  QCOMPARE(answers.Unused(), size_t(0));

  const QString exported = folder + "/report #1.html";
  const QString html = QString::fromUtf8(ReadBytes(exported));
  QVERIFY(html.startsWith("<meta charset=\"utf-8\">\r\n"));
  QVERIFY(html.contains("src=\"report%20%231_files/dot.png\""));
  QVERIFY(!html.contains(QString::fromStdString(open.state.WorkFolder)));
  QCOMPARE(ReadBytes(folder + "/report #1_files/dot.png"), Png(12, 8, Qt::red));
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
  open.window.exportMessage();
  QCOMPARE(answers.Unused(), size_t(0));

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
  open.window.exportMessage();
  QCOMPARE(answers.Unused(), size_t(0));

  const QString pdf = folder + "/budget.pdf";
  QVERIFY(ReadBytes(pdf).startsWith("%PDF-"));
  QProcess toText;
  toText.start("pdftotext", {"-layout", pdf, "-"});
  QVERIFY2(toText.waitForFinished(30000), "pdftotext (poppler-utils) did not run");
  const QString text = QString::fromUtf8(toText.readAllStandardOutput());
  QVERIFY2(text.contains("Objet : Budget <2025> & co"), qPrintable(text));
  QVERIFY(text.contains("Pièces jointes :"));
  QVERIFY(text.contains("Quarterly figures: apple pear"));
}

void PrintExportTest::printsThroughThePrintDialog() {
  OpenWindow open(WriteMessage("print.eml"));
  QVERIFY(open.ok);
  // With no printer installed the dialog offers printing to a PDF file.
  const QString pdf = gEnvironment->Path("printed.pdf");
  DialogAnswers answers({[&](QWidget* dialog) {
    QVERIFY(qobject_cast<QPrintDialog*>(dialog) != nullptr);
    auto* file = dialog->findChild<QLineEdit*>("filename");
    QVERIFY(file != nullptr);
    file->setText(pdf);
    QMetaObject::invokeMethod(dialog, "accept");
  }});
  open.window.printMessage();
  QCOMPARE(answers.Unused(), size_t(0));

  // The engine prints pages as pictures: look at the first one.
  QProcess toPng;
  toPng.start("pdftoppm", {"-r", "40", "-png", "-singlefile", pdf, gEnvironment->Path("printed")});
  QVERIFY2(toPng.waitForFinished(30000) && toPng.exitCode() == 0, "pdftoppm (poppler-utils)");
  const QImage page(gEnvironment->Path("printed.png"));
  QVERIFY(!page.isNull());
  // The header block's first line is dark text at the top left; the red
  // picture follows the body's text further down.
  int dark = 0, red = 0;
  for (int y = 0; y < page.height() / 3; ++y)
    for (int x = 0; x < page.width() / 2; ++x) {
      const QColor c = page.pixelColor(x, y);
      if (c.lightness() < 100) ++dark;
      if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
    }
  QVERIFY2(dark > 50, qPrintable(QString::number(dark)));
  QVERIFY2(red > 0, "the inline picture is not on the printed page");
}

void PrintExportTest::previewShowsPages() {
  OpenWindow open(WriteMessage("preview.eml"));
  QVERIFY(open.ok);
  int pages = -1;
  DialogAnswers answers({[&](QWidget* dialog) {
    QVERIFY(qobject_cast<QPrintPreviewDialog*>(dialog) != nullptr);
    auto* preview = dialog->findChild<QPrintPreviewWidget*>();
    QVERIFY(preview != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(preview->pageCount() > 0, 30000);
    pages = preview->pageCount();
    if (qEnvironmentVariableIsSet("VELLOX_SHOTS"))
      dialog->grab().save(qEnvironmentVariable("VELLOX_SHOTS") + "/print-preview.png");
    dialog->close();
  }});
  open.window.previewMessage();
  QCOMPARE(answers.Unused(), size_t(0));
  QCOMPARE(pages, 1);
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
