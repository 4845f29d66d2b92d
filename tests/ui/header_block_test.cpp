// The header rows as a reader of mail expects them, from real-world header
// fields: no row for a missing field, bare addresses, names without their
// quotes, a comment as the name, a group's name, Reply-To when it goes
// elsewhere, and a long list folded behind "and n more".

#include "message_builder.h"
#include "ui/header_block.h"
#include "ui/main_window.h"
#include "ui_test_support.h"

namespace vellox {
namespace {

using testing::gEnvironment;
using testing::NewState;
using testing::ShowAndOpen;
using testing::ShownText;
using testing::WriteBytes;

using Rows = QMap<QString, QString>;  // row name: text shown; the others have no row

const QStringList kRowNames = {"from", "replyTo", "to", "cc", "bcc", "subject", "date"};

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

}  // namespace vellox

VELLOX_UI_TEST_MAIN(vellox::HeaderBlockTest)
#include "header_block_test.moc"
