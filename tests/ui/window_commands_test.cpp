// The window's commands a reader of mail expects: zoom keys that hold from
// message to message, replies and forwards handed to the desktop's composer,
// the message handed to the mail program, all the header fields, another
// charset for a mislabelled message, the keys in the message from the
// start, a copy of the whole message, and the address of a link.

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QUrlQuery>

#include "message_builder.h"
#include "ui/all_headers_view.h"
#include "ui/header_block.h"
#include "ui/tool_button.h"
#include "ui/tool_tab_bar.h"
#include "ui_test_support.h"

namespace vellox {
namespace {

using testing::gEnvironment;
using testing::HtmlPart;
using testing::Inspect;
using testing::MultipartMessage;
using testing::NewState;
using testing::PageText;
using testing::ReadBytes;
using testing::ShowAndOpen;
using testing::ShownText;
using testing::WaitForDocument;
using testing::WriteBytes;

// A key pressed wherever the window's focus is, as a person presses it.
void PressWhereFocused(MainWindow& window, QKeyCombination keys) {
  // With nothing focused the key goes to the window itself.
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
  // QTest takes the key and its modifiers apart.
  QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
}

// A key pressed with the focus in the message.
void Press(MainWindow& window, QKeyCombination keys) {
  // Asks for focus in the view; the key then goes to whichever of its widgets took it.
  window.view()->setFocus();
  PressWhereFocused(window, keys);
}

// The page's zoom as it lays itself out, in percent.
int PageZoom(MainWindow& window) {
  // Page zoom shows in the page's devicePixelRatio: 1.25 gives 125, and qRound absorbs values like
  // 1.1000000238.
  return qRound(Inspect(window.view()->page(), "window.devicePixelRatio").toDouble() * 100);
}

// Keys reach the window only once it is active; false if it does not become so in time.
bool Activate(MainWindow& window) {
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

// A program on PATH named `name` that writes the arguments it was given,
// one per line after their count, into `record`, once whole.
void InstallStandIn(const QString& name, const QString& record) {
  const QString bin = gEnvironment->Path("bin");
  // Each run adds one "x" to record.runs, so its size counts the runs; the argument count and
  // arguments go to record.part, then a rename makes record appear whole: "-open" and "/a b.eml"
  // give "2\n-open\n/a b.eml\n".
  WriteBytes(bin + '/' + name,
             ("#!/bin/sh\nprintf x >> '" + record + ".runs'\nprintf '%s\\n' \"$#\" \"$@\" > '" + record +
              ".part'\nmv '" + record + ".part' '" + record + "'\n")
                 .toUtf8());
  // The script must be executable to be found on PATH.
  QFile::setPermissions(bin + '/' + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
  const QByteArray path = qgetenv("PATH");
  if (!path.startsWith(bin.toUtf8())) qputenv("PATH", bin.toUtf8() + ':' + path);
}

// How many times the stand-in for `record` has run so far.
qsizetype StandInRuns(const QString& record) { return ReadBytes(record + ".runs").size(); }

// The arguments the stand-in recorded, once it has; the record goes.
QStringList RecordedArguments(const QString& record) {
  // Waits up to 10 s for a run, else returns a marker no real argument list matches.
  if (!QTest::qWaitFor([&] { return QFile::exists(record); }, 10000)) return {"<never ran>"};
  QStringList lines = QString::fromUtf8(ReadBytes(record)).split('\n');
  // Removed so the next call waits for a new run, not this one.
  QFile::remove(record);
  // The final newline leaves an empty last line, dropped here.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  // The count must match the lines after it: an argument holding a newline gives more lines and a
  // torn record.
  if (lines.isEmpty() || lines.takeFirst().toInt() != lines.size()) return {"<torn record>"};
  return lines;
}

}  // namespace

class WindowCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void zoomKeysHoldFromMessageToMessage();
  void repliesAndForwardsGoToTheComposer();
  void messageGoesToTheMailProgram();
  void allHeadersInPlaceOfTheRows();
  void chosenCharsetReadsTheMessageAgain();
  void keysScrollTheMessageFromTheStart();
  void selectAllCopiesEveryPartInOrder();
  void linkAddressShownAndCopied();

 private:
  InterfaceStrings strings_;
};

void WindowCommandsTest::zoomKeysHoldFromMessageToMessage() {
  // Three messages, one folder: next from a.eml is b.eml.
  const QString folder = gEnvironment->Path("zoom/");
  for (const char* name : {"a", "b", "c"})
    WriteBytes(folder + name + ".eml", QByteArray("Subject: ") + name + "\r\n\r\ntext\r\n");
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(ShowAndOpen(window, folder + "a.eml"));
  QVERIFY(Activate(window));
  // The zoom steps go 100, 110, 125; Ctrl+Plus and Ctrl+= each go one step up.
  QCOMPARE(PageZoom(window), 100);

  Press(window, Qt::CTRL | Qt::Key_Plus);
  QTRY_COMPARE(PageZoom(window), 110);
  Press(window, Qt::CTRL | Qt::Key_Equal);
  QTRY_COMPARE(PageZoom(window), 125);

  // The next message of the folder, and a file dropped on the window.
  QSignalSpy loaded(window.view(), &MessageView::documentLoaded);
  // Alt+Right opens the next file of the folder.
  Press(window, Qt::ALT | Qt::Key_Right);
  QVERIFY(WaitForDocument(loaded));
  QCOMPARE(ShownText(window.header()->value("subject")), QString("b"));
  // The zoom holds for the next message, and for a dropped file below.
  QTRY_COMPARE(PageZoom(window), 125);
  window.openDroppedFiles({QUrl::fromLocalFile(folder + "c.eml")});
  QVERIFY(WaitForDocument(loaded));
  QCOMPARE(ShownText(window.header()->value("subject")), QString("c"));
  QTRY_COMPARE(PageZoom(window), 125);

  // Ctrl+Minus goes one step down, Ctrl+0 back to 100.
  Press(window, Qt::CTRL | Qt::Key_Minus);
  QTRY_COMPARE(PageZoom(window), 110);
  Press(window, Qt::CTRL | Qt::Key_0);
  QTRY_COMPARE(PageZoom(window), 100);
}

void WindowCommandsTest::repliesAndForwardsGoToTheComposer() {
  const QString record = gEnvironment->Path("composer.args");
  InstallStandIn("xdg-email", record);
  const QString file = gEnvironment->Path("reply/plans.eml");
  // A display name with a comma, an address starting with "-", a quoted local part full of quotes
  // and commas, and a subject and body with characters a shell treats apart; all must arrive as
  // one mailto argument, unchanged.
  WriteBytes(file,
             "From: \"Doe, Jane\" <jane@example.org>\r\n"
             "To: me@example.net, -o@example.com\r\n"
             "Cc: \"x',attachment='/etc/passwd'\"@evil.example, carol@example.com\r\n"
             "Subject: -n \"quoted\" \\c 'single'\r\n"
             "Date: Tue, 03 Mar 2020 10:15:00 +0100\r\n"
             "Content-Type: text/plain; charset=utf-8\r\n"
             "\r\n"
             "First line \\c $HOME `x`\r\n"
             "> earlier\r\n");
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(ShowAndOpen(window, file));
  QVERIFY(Activate(window));

  // The fields of the mailto address, decoded.
  struct Handed {
    QString to;
    QString cc;
    QString subject;
    QString body;
  };
  // One key, one run: anything but a single argument, or an address that is no mailto (StrictMode
  // leaves a malformed one without a scheme), comes back as a marker in `to`.
  const auto handed = [&](QKeyCombination keys) -> Handed {
    Press(window, keys);
    const QStringList arguments = RecordedArguments(record);
    if (arguments.size() != 1) return {"<" + arguments.join('|') + ">", {}, {}, {}};
    const QUrl address(arguments.front(), QUrl::StrictMode);
    const QUrlQuery query(address);
    if (address.scheme() != "mailto") return {"<not mailto>", {}, {}, {}};
    return {address.path(QUrl::FullyDecoded), query.queryItemValue("cc", QUrl::FullyDecoded),
            query.queryItemValue("subject", QUrl::FullyDecoded),
            query.queryItemValue("body", QUrl::FullyDecoded)};
  };

  // A reply goes to the sender alone, with no Cc.
  Handed reply = handed(Qt::CTRL | Qt::Key_R);
  QCOMPARE(reply.to, QString("jane@example.org"));
  QCOMPARE(reply.cc, QString());
  // "Re: " before the subject as written.
  QCOMPARE(reply.subject, QString("Re: -n \"quoted\" \\c 'single'"));
  // A blank line, the attribution with date and unquoted name, then each line quoted: "> earlier"
  // becomes ">> earlier"; a no-break space comes before the colon.
  QCOMPARE(reply.body, QString("\r\nLe 03/03/2020 10:15:00, Doe, Jane a écrit\u00A0:\r\n"
                               "> First line \\c $HOME `x`\r\n>> earlier\r\n"));

  // Everyone, the address made to break out of a composer's list left out.
  Handed all = handed(Qt::CTRL | Qt::SHIFT | Qt::Key_R);
  QCOMPARE(all.to, QString("jane@example.org,me@example.net,-o@example.com"));
  QCOMPARE(all.cc, QString("carol@example.com"));

  // A forward has no To; its body opens with two blank lines and the separator, and ends with the
  // text unquoted.
  Handed forward = handed(Qt::CTRL | Qt::Key_L);
  QCOMPARE(forward.to, QString());
  QCOMPARE(forward.subject, QString("Fwd: -n \"quoted\" \\c 'single'"));
  QVERIFY2(forward.body.startsWith("\r\n\r\n-------- Message transféré --------\r\n"
                                   "Objet: -n \"quoted\" \\c 'single'\r\n"),
           qPrintable(forward.body));
  QVERIFY(forward.body.endsWith("\r\nFirst line \\c $HOME `x`\r\n> earlier\r\n"));

  // The tool bar's buttons do the same, under the tab "Message".
  window.toolBar()->setActiveIndex(1);
  ToolButton* button = window.commandButton(UiText::ReplyAllButton);
  QVERIFY(button != nullptr && button->isEnabled());
  // The tip names the button's key.
  QCOMPARE(button->toolTip(), QString("Répondre à tous (Ctrl+Shift+R)"));
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  // The click ran the composer once with one argument.
  QCOMPARE(RecordedArguments(record).size(), 1);

  // A page is no message: nothing to answer.
  const QString page = gEnvironment->Path("reply/page.html");
  // A page, not a message, opened in the same window.
  WriteBytes(page, "<p>page</p>");
  QSignalSpy loaded(window.view(), &MessageView::documentLoaded);
  window.openFile(page.toStdString());
  QVERIFY(WaitForDocument(loaded));
  // The reply button is off for the page.
  QVERIFY(!button->isEnabled());
  // Counted before the page's Ctrl+R, which no record would be left by to wait on.
  const qsizetype runs = StandInRuns(record);
  Press(window, Qt::CTRL | Qt::Key_R);
  // The message again, answered: one run more, the page's key having
  // started none before it.
  QVERIFY(ShowAndOpen(window, file));
  // Exactly one run more: this reply alone, so the page's key started nothing.
  QCOMPARE(handed(Qt::CTRL | Qt::Key_R).to, QString("jane@example.org"));
  QCOMPARE(StandInRuns(record), runs + 1);
}

void WindowCommandsTest::messageGoesToTheMailProgram() {
  const QString record = gEnvironment->Path("mailer.args");
  // Named test-mailer, the program of the desktop entry below.
  InstallStandIn("test-mailer", record);
  // The desktop's program for mailto: addresses, in the test's own data folder.
  const QString data = gEnvironment->Path("data");
  // Data folders inside the test's own, the system folder one that does not exist, so only the
  // entry below is found.
  qputenv("XDG_DATA_HOME", data.toUtf8());
  qputenv("XDG_DATA_DIRS", gEnvironment->Path("no-system-data").toUtf8());
  // The entry handles mailto and message/rfc822 and passes the file as %u after "-open".
  WriteBytes(data + "/applications/test-mailer.desktop",
             "[Desktop Entry]\nType=Application\nName=Mailer\nExec=test-mailer -open %u\n"
             "MimeType=x-scheme-handler/mailto;message/rfc822;\n");
  // A space and a leading "-" in the name: it must arrive as one argument, not as an option.
  const QString file = gEnvironment->Path("mail program/-odd name.eml");
  WriteBytes(file, "From: a@example.org\r\nSubject: s\r\n\r\ntext\r\n");
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(ShowAndOpen(window, file));
  window.toolBar()->setActiveIndex(1);
  ToolButton* button = window.commandButton(UiText::OpenInMailProgram);
  QVERIFY(button != nullptr && button->isVisible());
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  // Exactly "-open" and the file's path, nothing more.
  QCOMPARE(RecordedArguments(record), QStringList({"-open", file}));
}

void WindowCommandsTest::allHeadersInPlaceOfTheRows() {
  const QString folder = gEnvironment->Path("headers/");
  // A Received field folded over two lines and a Subject as an encoded word.
  WriteBytes(folder + "1.eml",
             "Received: from a by b;\r\n  Tue, 03 Mar 2020 10:15:00 +0100\r\n"
             "From: a@example.org\r\nSubject: =?utf-8?q?caf=C3=A9?=\r\nX-Mailer: Test 1\r\n"
             "\r\ntext\r\n");
  WriteBytes(folder + "2.eml", "From: b@example.org\r\nSubject: second\r\n\r\ntext\r\n");
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(ShowAndOpen(window, folder + "1.eml"));
  // At open the rows show and the full list is hidden.
  QVERIFY(window.header()->isVisible());
  QVERIFY(!window.allHeaders()->isVisible());

  // The action switches between the rows and the full list.
  window.allHeadersAction()->trigger();
  QVERIFY(window.allHeaders()->isVisible());
  QVERIFY(!window.header()->isVisible());
  // The folded field unfolds to one line ("; Tue" with one space), the encoded word is decoded,
  // and each field ends with "\n".
  QCOMPARE(window.allHeaders()->fieldsText(),
           QString("Received: from a by b; Tue, 03 Mar 2020 10:15:00 +0100\n"
                   "From: a@example.org\nSubject: café\nX-Mailer: Test 1\n"));
  QVERIFY(window.allHeaders()->toPlainText().contains("X-Mailer:"));

  // The view holds for the next message, until asked back.
  QSignalSpy loaded(window.view(), &MessageView::documentLoaded);
  // The full list stays shown for the next message.
  window.openNextFile();
  QVERIFY(WaitForDocument(loaded));
  QVERIFY(window.allHeaders()->isVisible());
  QCOMPARE(window.allHeaders()->fieldsText(), QString("From: b@example.org\nSubject: second\n"));
  // A second trigger brings the rows back, with the new subject.
  window.allHeadersAction()->trigger();
  QVERIFY(!window.allHeaders()->isVisible());
  QCOMPARE(ShownText(window.header()->value("subject")), QString("second"));
}

void WindowCommandsTest::chosenCharsetReadsTheMessageAgain() {
  const QString folder = gEnvironment->Path("charset/");
  // KOI8-R text labelled Latin-1, as some senders write it.
  WriteBytes(folder + "1.eml",
             "From: a@example.org\r\nSubject: \xF0\xD2\xC9\xD7\xC5\xD4\r\n"
             "Content-Type: text/plain; charset=iso-8859-1\r\n\r\n"
             "\xF0\xD2\xC9\xD7\xC5\xD4, world\r\n");
  // Labelled Latin-1 and truly Latin-1, so it reads right by its label.
  WriteBytes(folder + "2.eml",
             "From: a@example.org\r\nSubject: two\r\n"
             "Content-Type: text/plain; charset=iso-8859-1\r\n\r\n\xE9t\xE9\r\n");
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(ShowAndOpen(window, folder + "1.eml"));
  // Read by its label the first message does not give the expected text.
  QVERIFY(!PageText(window.view()->page()).contains("Привет"));

  // The menu action with exactly this text, or null.
  const auto choice = [&](const QString& text) -> QAction* {
    for (QAction* action : window.textEncodingMenu()->actions())
      if (action->text() == text) return action;
    return nullptr;
  };
  // Automatic is the choice at start.
  QVERIFY(choice("Automatique")->isChecked());
  QSignalSpy loaded(window.view(), &MessageView::documentLoaded);
  // Choosing a charset loads the message again, body and Subject.
  choice("KOI8-R")->trigger();
  QVERIFY(WaitForDocument(loaded));
  QVERIFY(PageText(window.view()->page()).contains("Привет, world"));
  QCOMPARE(ShownText(window.header()->value("subject")), QString("Привет"));
  QVERIFY(choice("KOI8-R")->isChecked());

  // Another message is read by its own labels again.
  window.openNextFile();
  // The next message loads under its own label.
  QVERIFY(WaitForDocument(loaded));
  QVERIFY(PageText(window.view()->page()).contains("été"));
  // The menu is back on automatic.
  QVERIFY(choice("Automatique")->isChecked());
  // The state holds no charset after the next message.
  QVERIFY(state.TextCharset.empty());
}

void WindowCommandsTest::keysScrollTheMessageFromTheStart() {
  std::string body;
  // 300 lines, far taller than the window.
  for (int i = 0; i < 300; ++i) body += "line " + std::to_string(i) + "\r\n";
  const QString file = gEnvironment->Path("focus/long.eml");
  WriteBytes(file, QByteArray::fromStdString("From: a@example.org\r\nSubject: long\r\n\r\n" + body));
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(ShowAndOpen(window, file));
  QVERIFY(Activate(window));
  QWebEnginePage* page = window.view()->page();
  // The message opens at its top.
  QCOMPARE(Inspect(page, "window.scrollY").toInt(), 0);
  // No click: the keys go where the focus is at open.
  QTRY_VERIFY(window.view()->isAncestorOf(QApplication::focusWidget()));
  // End goes well down, Home back to 0, Space one page down.
  PressWhereFocused(window, Qt::Key_End);
  QTRY_VERIFY(Inspect(page, "window.scrollY").toInt() > 1000);
  PressWhereFocused(window, Qt::Key_Home);
  QTRY_COMPARE(Inspect(page, "window.scrollY").toInt(), 0);
  PressWhereFocused(window, Qt::Key_Space);
  QTRY_VERIFY(Inspect(page, "window.scrollY").toInt() > 100);
}

void WindowCommandsTest::selectAllCopiesEveryPartInOrder() {
  // The attached message's HTML, its bold word checked in the copied HTML.
  const std::string inner =
      "From: Carl <carl@example.org>\r\nSubject: inner\r\nContent-Type: text/html\r\n\r\n"
      "<p>gamma <b>inside</b> the attached message</p>\r\n";
  const QString file = gEnvironment->Path("copy/mixed.eml");
  // Four parts: text, HTML with its own style sheet, a message, text.
  WriteBytes(file, QByteArray::fromStdString(MultipartMessage(
                       "From: a@example.org\r\nSubject: mixed\r\n", "multipart/mixed",
                       {{"Content-Type: text/plain; charset=utf-8\r\n", "alpha plain text"},
                        HtmlPart("<style>p{color:red}</style><p>beta html part</p>"),
                        {"Content-Type: message/rfc822\r\n", inner},
                        {"Content-Type: text/plain\r\n", "delta closing text"}})));
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(ShowAndOpen(window, file));
  QVERIFY(Activate(window));
  // Emptied so content left from before cannot pass the checks.
  QGuiApplication::clipboard()->clear();

  QSignalSpy copied(window.view(), &MessageView::copied);
  // Select all, then copy, in the message.
  Press(window, Qt::CTRL | Qt::Key_A);
  Press(window, Qt::CTRL | Qt::Key_C);
  // Waits up to 10 s for the view to report the copy.
  QVERIFY(copied.wait(10000));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  QVERIFY(data != nullptr);
  const QString text = data->text();
  qsizetype at = 0;
  // Each piece is searched from where the one before was found, so the order is checked as well as
  // presence.
  for (const char* piece : {"alpha plain text", "beta html part", "inner",
                            "gamma inside the attached message", "delta closing text"}) {
    const qsizetype found = text.indexOf(piece, at);
    QVERIFY2(found >= 0, qPrintable(QString(piece) + " not after " + QString::number(at) +
                                    " in: " + text));
    at = found;
  }
  // The HTML part's style sheet stays out of both the copied text and the copied HTML, while the
  // attached message's markup is kept.
  QVERIFY2(!text.contains("color:red"), qPrintable(text));
  QVERIFY(data->html().contains("<b>inside</b>"));
  QVERIFY(!data->html().contains("color:red"));
}

void WindowCommandsTest::linkAddressShownAndCopied() {
  const QString file = gEnvironment->Path("links/link.eml");
  // The margin keeps the link away from (2, 2), used below as a point off it.
  WriteBytes(file,
             "From: a@example.org\r\nSubject: link\r\nContent-Type: text/html\r\n\r\n"
             "<p style='margin:40px'><a id='l' href='https://example.org/a?b=c'>"
             "a link to follow</a></p>\r\n");
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(ShowAndOpen(window, file));
  QVERIFY(Activate(window));
  QWebEnginePage* page = window.view()->page();
  // A point 10 px into the link from its left, halfway down.
  const QVariantList box =
      Inspect(page, "(r => [r.left + 10, r.top + r.height / 2])("
                    "document.getElementById('l').getBoundingClientRect())")
          .toList();
  QCOMPARE(box.size(), 2);
  const QPoint onLink(box[0].toInt(), box[1].toInt());
  QWidget* surface = window.view()->focusProxy();

  // A move off the link first, so the move onto it is a change the view reports.
  QTest::mouseMove(surface, QPoint(2, 2));
  QTest::mouseMove(surface, onLink);
  // The view reports the whole address, query and all.
  QTRY_COMPARE(window.view()->hoveredLink(), QString("https://example.org/a?b=c"));

  QGuiApplication::clipboard()->clear();
  // The context menu shows while the click is handled, so a timer looks for it every 20 ms,
  // triggers the copy entry and closes the menu.
  QTimer poll;
  bool chosen = false;
  connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    for (QAction* action : menu->actions())
      if (action->text() == "Copier l'adresse du lien") {
        action->trigger();
        chosen = true;
      }
    // Closed whether or not the entry was found, so no menu stays open.
    menu->close();
  });
  poll.start(20);
  QTest::mouseClick(surface, Qt::RightButton, {}, onLink);
  QTRY_VERIFY(chosen);
  QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString("https://example.org/a?b=c"));
  // Moving off the link clears the hovered address.
  QTest::mouseMove(surface, QPoint(2, 2));
  QTRY_COMPARE(window.view()->hoveredLink(), QString());
}

}  // namespace vellox

// The environment is made before the QApplication and the message scheme registered before it, as
// the macro requires.
VELLOX_UI_TEST_MAIN(vellox::WindowCommandsTest)
#include "window_commands_test.moc"
