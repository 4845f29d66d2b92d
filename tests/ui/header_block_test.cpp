// The header rows as a reader of mail expects them, from real-world header
// fields: no row for a missing field, bare addresses, names without their
// quotes, a comment as the name, a group's name, Reply-To when it goes
// elsewhere, a long list folded behind "and n more", right-to-left names
// beside their captions, a prominent subject, and colours that read on a
// dark theme as on a light one.

#include <QApplication>
#include <QHash>
#include <QImage>

#include <cmath>

#include "message_builder.h"
#include "ui/attachment_pane.h"
#include "ui/header_block.h"
#include "ui/main_window.h"
#include "ui_test_support.h"

namespace vellox {
namespace {

using testing::gEnvironment;
using testing::NewState;
using testing::Shoot;
using testing::ShowAndOpen;
using testing::ShownText;
using testing::WriteBytes;

using Rows = QMap<QString, QString>;  // row name: text shown; the others have no row

const QStringList kRowNames = {"from", "replyTo", "to", "cc", "bcc", "subject", "date"};

// What a widget shows on screen, read from the window's pixels (so that
// the background its parents paint counts).
QImage Pixels(QWidget* widget) {
  QWidget* window = widget->window();
  return window->grab(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())).toImage();
}

double Luminance(QRgb pixel) {
  const auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) +
         0.0722 * channel(qBlue(pixel));
}

QRgb Background(const QImage& image) {
  QHash<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y) | 0xFF000000];
  QRgb commonest = 0;
  for (auto it = counts.begin(); it != counts.end(); ++it)
    if (it.value() > counts.value(commonest)) commonest = it.key();
  return commonest;
}

// The contrast ratio (as accessibility guidelines count it, 1 to 21) of a
// text's ink against its background: the ink is the pixel farthest in
// luminance from the commonest colour, the background.
double InkContrast(QWidget* label) {
  const QImage image = Pixels(label);
  const double back = Luminance(Background(image));
  double ink = back;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (const double l = Luminance(image.pixel(x, y)); std::abs(l - back) > std::abs(ink - back))
        ink = l;
  return (std::max(ink, back) + 0.05) / (std::min(ink, back) + 0.05);
}

// The columns, in the window's coordinates, where a label's text has ink.
std::pair<int, int> InkColumns(QWidget* label) {
  const QImage image = Pixels(label);
  const QRgb back = Background(image);
  int left = -1, right = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qGray(p) - qGray(back)) > 60) {
        if (left < 0) left = x;
        right = x;
        break;
      }
    }
  const int origin = label->mapTo(label->window(), QPoint(0, 0)).x();
  return {origin + left, origin + right};
}

Rows ShownRows(const HeaderBlock* header) {
  Rows rows;
  for (const QString& name : kRowNames)
    if (const QString text = ShownText(header->value(name)); text != "<none>") rows[name] = text;
  return rows;
}

}  // namespace

class HeaderBlockTest : public QObject {
  Q_OBJECT

 private slots:
  void rowsOfRealWorldFields_data();
  void rowsOfRealWorldFields();
  void longListFoldsAndOpens();
  void rowsWrapInsteadOfRunningOffTheEdge();
  void rightToLeftValuesStayBesideTheirCaptions();
  void subjectStandsOut();
  void darkThemeReads();

 private:
  InterfaceStrings strings_;
};

void HeaderBlockTest::rowsOfRealWorldFields_data() {
  QTest::addColumn<QByteArray>("fields");
  QTest::addColumn<Rows>("rows");
  QTest::newRow("no field at all") << QByteArray("X-Mailer: x\r\n") << Rows{};
  QTest::newRow("subject only") << QByteArray("Subject: Hello\r\n")
                                << Rows{{"subject", "Hello"}};
  QTest::newRow("bare addresses")
      << QByteArray("From: <rolf@test.de>\r\nTo: anna@test.de\r\n")
      << Rows{{"from", "rolf@test.de"}, {"to", "anna@test.de"}};
  QTest::newRow("quoted names")
      << QByteArray("From: \"=?utf-8?B?5ZCJ55Sw5a2mICggSS5CLlMp?=\" <y@ibs.example>\r\n"
                    "To: \"Doe, John\" <j@example.org>, \"Ann\" <ann@example.org>\r\n")
      << Rows{{"from", "吉田学 ( I.B.S) <y@ibs.example>"},
              {"to", "Doe, John <j@example.org>, Ann <ann@example.org>"}};
  QTest::newRow("comment as the name")
      << QByteArray("From: bjorn at xn--rombobjrn-67a.se (=?utf-8?q?Bj=C3=B6rn_Persson?=)\r\n"
                    "Cc: jdoe@example.org (John Doe)\r\n")
      << Rows{{"from", "Björn Persson <bjorn at xn--rombobjrn-67a.se>"},
              {"cc", "John Doe <jdoe@example.org>"}};
  QTest::newRow("group")
      << QByteArray("From: a@example.org\r\nTo: undisclosed-recipients:;\r\n"
                    "Bcc: Team: b@example.org, c@example.org;\r\n")
      << Rows{{"from", "a@example.org"},
              {"to", "undisclosed-recipients"},
              {"bcc", "Team: b@example.org, c@example.org"}};
  QTest::newRow("reply-to elsewhere")
      << QByteArray("From: Ann <ann@example.org>\r\nReply-To: list@example.org\r\n"
                    "Date: Tue, 15 Dec 2026 09:30:00 +0100\r\n")
      << Rows{{"from", "Ann <ann@example.org>"},
              {"replyTo", "list@example.org"},
              {"date", "15/12/2026 09:30:00"}};
  QTest::newRow("reply-to the sender")
      << QByteArray("From: Ann <ann@example.org>\r\nReply-To: <ANN@example.org>\r\n")
      << Rows{{"from", "Ann <ann@example.org>"}};
  QTest::newRow("unreadable date")
      << QByteArray("Subject: s\r\nDate: sometime soon\r\n") << Rows{{"subject", "s"}};
}

void HeaderBlockTest::rowsOfRealWorldFields() {
  QFETCH(QByteArray, fields);
  QFETCH(Rows, rows);
  const QString file = gEnvironment->Path("fields.eml");
  WriteBytes(file, fields + "\r\nbody\r\n");
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(ShowAndOpen(window, file));
  QCOMPARE(ShownRows(window.header()), rows);
  QCOMPARE(window.header()->isVisible(), !rows.isEmpty());
  if (rows.contains("replyTo"))
    QCOMPARE(window.header()->caption("replyTo")->text(), QString("Répondre à"));
}

QByteArray ManyAddresses(int count) {
  QByteArray list;
  for (int i = 1; i <= count; ++i)
    list += (i > 1 ? ",\r\n " : "") + QByteArray("person") + QByteArray::number(i) + "@lists.example.org";
  return list;
}

void HeaderBlockTest::longListFoldsAndOpens() {
  const QString file = gEnvironment->Path("many.eml");
  WriteBytes(file, "From: a@example.org\r\nSubject: s\r\nCc: " + ManyAddresses(18) + "\r\n\r\nx\r\n");
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(ShowAndOpen(window, file));
  QLabel* cc = window.header()->value("cc");
  const int foldedHeight = window.header()->height();
  QString shown = ShownText(cc);
  QVERIFY2(shown.startsWith("person1@lists.example.org, person2@"), qPrintable(shown));
  QVERIFY2(shown.endsWith("person6@lists.example.org et 12 de plus"), qPrintable(shown));

  // The link opens the whole list, as a click on it does.
  emit cc->linkActivated("#more");
  shown = ShownText(cc);
  QVERIFY2(shown.endsWith("person17@lists.example.org, person18@lists.example.org"),
           qPrintable(shown));
  QCOMPARE(shown.count('@'), 18);
  QTRY_VERIFY(window.header()->height() > foldedHeight);
}

void HeaderBlockTest::rowsWrapInsteadOfRunningOffTheEdge() {
  const QString file = gEnvironment->Path("wide.eml");
  WriteBytes(file, "From: a@example.org\r\nTo: " + ManyAddresses(5) +
                       "\r\nSubject: A subject long enough to need more than one line in a "
                       "narrow window, which is what this test makes of it\r\n\r\nx\r\n");
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  window.resize(420, 600);
  QVERIFY(ShowAndOpen(window, file));
  for (const char* name : {"to", "subject"}) {
    QLabel* value = window.header()->value(name);
    // Inside the window, and more than one line high.
    QTRY_VERIFY2(value->geometry().right() < window.header()->width(), name);
    QVERIFY2(value->height() > 2 * value->fontMetrics().height() - 2, name);
  }
}

void HeaderBlockTest::rightToLeftValuesStayBesideTheirCaptions() {
  const QString file = gEnvironment->Path("rtl.eml");
  WriteBytes(file, "From: =?utf-8?B?" + QString("محمد الأحمد").toUtf8().toBase64() +
                       "?= <m@example.org>\r\n"
                       "To: Ann <ann@example.org>, =?utf-8?B?" + QString("שרה לוי").toUtf8().toBase64() +
                       "?= <sara@example.org>, bob@example.org\r\n"
                       "Subject: =?utf-8?B?" + QString("שלום עולם").toUtf8().toBase64() + "?=\r\n"
                       "Date: Tue, 15 Dec 2026 09:30:00 +0100\r\n\r\nbody\r\n");
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  window.resize(1000, 600);
  QVERIFY(ShowAndOpen(window, file));
  HeaderBlock* header = window.header();
  Shoot(&window, "header-rtl");

  // Each right-to-left entry reads on its own; the others are left as they are.
  const QChar open(0x2068), close(0x2069);
  QCOMPARE(ShownText(header->value("from")), open + QString("محمد الأحمد <m@example.org>") + close);
  QCOMPARE(ShownText(header->value("to")),
           QString("Ann <ann@example.org>, ") + open + "שרה לוי <sara@example.org>" + close +
               ", bob@example.org");
  // The text starts right after its caption and stops well before the date.
  const int dateCaption = header->caption("date")->mapTo(&window, QPoint(0, 0)).x();
  for (const char* name : {"from", "to", "subject"}) {
    QLabel* value = header->value(name);
    const int start = value->mapTo(&window, QPoint(0, 0)).x();
    const auto [left, right] = InkColumns(value);
    QVERIFY2(left >= start && left < start + 12,
             qPrintable(QString("%1: ink from %2, the value from %3").arg(name).arg(left).arg(start)));
    // ... and ends where the text's own width does: nothing pushed to the right.
    QVERIFY2(right <= start + value->fontMetrics().horizontalAdvance(ShownText(value)) + 4, name);
  }
  QVERIFY(InkColumns(header->value("from")).second < dateCaption - 100);
}

void HeaderBlockTest::subjectStandsOut() {
  const QString file = gEnvironment->Path("subject.eml");
  WriteBytes(file, "From: a@example.org\r\nSubject: Quarterly figures\r\n\r\nx\r\n");
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(ShowAndOpen(window, file));
  const QLabel* subject = window.header()->value("subject");
  const QLabel* from = window.header()->value("from");
  QVERIFY(subject->font().bold());
  QVERIFY(!from->font().bold());
  QVERIFY(subject->fontMetrics().height() >= from->fontMetrics().height() + 3);
  QVERIFY(from->fontMetrics().height() >= 13);  // not the small print it was
}

void HeaderBlockTest::darkThemeReads() {
  // A dark theme, as a desktop hands it to the program.
  const QPalette light = QApplication::palette();
  QPalette dark(QColor(225, 225, 225), QColor(60, 60, 60), QColor(90, 90, 90),
                QColor(20, 20, 20), QColor(70, 70, 70), QColor(225, 225, 225), Qt::white,
                QColor(35, 35, 35), QColor(45, 45, 45));
  QApplication::setPalette(dark);
  struct Restore {
    QPalette palette;
    ~Restore() { QApplication::setPalette(palette); }
  } restore{light};

  const QString file = gEnvironment->Path("dark.eml");
  WriteBytes(file, QByteArray::fromStdString(testing::MultipartMessage(
                       "From: Ann <ann@example.org>\r\nTo: bob@example.org\r\n"
                       "Subject: In the dark\r\nDate: Tue, 15 Dec 2026 09:30:00 +0100\r\n",
                       "multipart/mixed",
                       {testing::HtmlPart("<p>x</p>"), testing::AttachmentPart("notes.txt", "notes")})));
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(ShowAndOpen(window, file));
  HeaderBlock* header = window.header();
  Shoot(&window, "dark-theme");

  // The block lies on the theme's dark background, not a light one of its own.
  QVERIFY(Luminance(Background(Pixels(header))) < 0.05);
  for (const char* name : {"from", "to", "subject", "date"}) {
    const double caption = InkContrast(header->caption(name));
    const double value = InkContrast(header->value(name));
    QVERIFY2(caption >= 4.5, qPrintable(QString("%1 caption: %2").arg(name).arg(caption)));
    QVERIFY2(value >= 7, qPrintable(QString("%1 value: %2").arg(name).arg(value)));
  }
  AttachmentPane* pane = window.attachments();
  QTRY_VERIFY(pane->isVisible());
  const double attachmentCaption = InkContrast(pane->caption());
  QVERIFY2(attachmentCaption >= 4.5, qPrintable(QString::number(attachmentCaption)));
}

}  // namespace vellox

VELLOX_UI_TEST_MAIN(vellox::HeaderBlockTest)
#include "header_block_test.moc"
