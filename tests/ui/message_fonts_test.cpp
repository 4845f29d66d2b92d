// The fonts a message shows in: text without a font of its own in a
// sans-serif face, Windows' common fonts by their metric twins (the same
// widths, so the layout the sender saw), and a colour emoji in the header
// rather than an empty box.

#include <QImage>
#include <QWebEngineSettings>

#include "ui/header_block.h"
#include "ui/main_window.h"
#include "ui/message_fonts.h"
#include "ui_test_support.h"

namespace vellox {
namespace {

using testing::gEnvironment;
using testing::Inspect;
using testing::NewState;
using testing::ShowAndOpen;
using testing::WriteBytes;

constexpr char kSample[] = "Hamburgefonstiv WWW iii 0123";

QByteArray Span(const char* id, const char* family) {
  QByteArray style = family[0] ? QByteArray(" style=\"font-family: ") + family + "\"" : QByteArray();
  return QByteArray("<p><span id=\"") + id + "\"" + style + ">" + kSample + "</span></p>";
}

}  // namespace

class MessageFontsTest : public QObject {
  Q_OBJECT

 private slots:
  void textFallsOnSansSerifAndMetricTwins();
  void emojiInTheSubjectIsInColour();

 private:
  InterfaceStrings strings_;
};

void MessageFontsTest::textFallsOnSansSerifAndMetricTwins() {
  const QString file = gEnvironment->Path("fonts.eml");
  WriteBytes(file, "From: a@example.org\r\nSubject: fonts\r\nMIME-Version: 1.0\r\n"
                   "Content-Type: text/html; charset=utf-8\r\n\r\n<html><body>" +
                       Span("plain", "") + Span("arial", "arial") +
                       Span("liberationSans", "'Liberation Sans'") +
                       Span("times", "'Times New Roman'") +
                       Span("liberationSerif", "'Liberation Serif'") +
                       Span("calibri", "Calibri") + Span("carlito", "Carlito") +
                       Span("sans", "sans-serif") + Span("serif", "serif") +
                       "</body></html>\r\n");
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(ShowAndOpen(window, file));
  QWebEnginePage* page = window.view()->page();

  // The families the view falls back on are installed ones, the standard one sans-serif.
  QWebEngineSettings* settings = page->settings();
  const QString sans = resolvedFamily("sans-serif");
  QCOMPARE(settings->fontFamily(QWebEngineSettings::StandardFont), sans);
  QCOMPARE(settings->fontFamily(QWebEngineSettings::SerifFont), resolvedFamily("serif"));
  QVERIFY2(sans != resolvedFamily("serif"), qPrintable(sans));

  const auto width = [&](const char* id) {
    return Inspect(page, QString("document.getElementById('%1').getBoundingClientRect().width")
                             .arg(id))
        .toDouble();
  };
  // A font's widths tell it from another: the sample is as wide in the
  // face it falls on as in that face named outright.
  QCOMPARE(width("plain"), width("sans"));
  QVERIFY(width("plain") != width("serif"));
  QCOMPARE(width("arial"), width("liberationSans"));
  QCOMPARE(width("times"), width("liberationSerif"));
  QCOMPARE(width("calibri"), width("carlito"));
  QVERIFY(width("arial") != width("liberationSerif"));
  QVERIFY(width("calibri") != width("liberationSans"));
}

void MessageFontsTest::emojiInTheSubjectIsInColour() {
  const QString file = gEnvironment->Path("emoji.eml");
  WriteBytes(file, "From: a@example.org\r\nSubject: =?utf-8?B?4o+w?=\r\n\r\nx\r\n");
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(ShowAndOpen(window, file));
  QLabel* subject = window.header()->value("subject");
  QCOMPARE(testing::ShownText(subject), QString::fromUtf8("\u23F0"));
  const QImage drawn = subject->grab().toImage();
  // The rest of the header is grey and black: a coloured pixel is the emoji.
  int coloured = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      const QColor c = drawn.pixelColor(x, y);
      if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60)
        ++coloured;
    }
  QVERIFY2(coloured > 10, qPrintable(QString::number(coloured)));
}

}  // namespace vellox

VELLOX_UI_TEST_MAIN(vellox::MessageFontsTest)
#include "message_fonts_test.moc"
