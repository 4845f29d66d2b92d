// The whole message in the window: forwarded messages and digests with
// their header blocks, every inline part of a mixed, pictures no HTML
// shows, plain text as written, and pictures that a <base href> cannot send
// to a web server.

#include <QDesktopServices>
#include <QPageSize>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QListWidget>

#include "message_builder.h"
#include "present/interface_strings.h"
#include "ui/attachment_pane.h"
#include "ui/print_copy.h"
#include "ui/remote_content_bar.h"
#include "ui_test_support.h"

namespace vellox {
namespace {

using testing::Base64Lines;
using testing::gEnvironment;
using testing::HtmlPart;
using testing::Inspect;
using testing::MultipartMessage;
using testing::NewState;
using testing::PageEventCount;
using testing::PageText;
using testing::Png;
using testing::ShowAndOpen;
using testing::WriteBytes;

// The cover message's own fields, which the tests find again in the page, in the attachment's date
// or in the exports; the outer Content-Type comes from the body each test adds after them.
const std::string kHeaders = "From: Ann <ann@example.org>\r\nTo: bob@example.org\r\n"
                             "Subject: cover\r\nDate: Mon, 1 Jun 2020 10:00:00 +0000\r\n";

// Extra `params` go straight after the charset on the same line, so they must start with "; ": ";
// format=flowed" gives "Content-Type: text/plain; charset=utf-8; format=flowed".
testing::Part TextPart(const std::string& text, const std::string& params = "") {
  return {"Content-Type: text/plain; charset=utf-8" + params + "\r\n", text};
}

// `extra` follows the fixed lines as it stands, so each of its lines must end in "\r\n", as the
// Content-Disposition and Content-ID lines passed below do.
testing::Part PicturePart(const QByteArray& png, const std::string& extra) {
  return {"Content-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n" + extra,
          Base64Lines(png)};
}

// A whole message, header and body, for a message/rfc822 part or a digest entry; its Subject is
// what the tests look for after "Objet :\t", and the empty line splits the header from `body`.
std::string Inner(const std::string& subject, const std::string& body) {
  return "From: Carl <carl@example.org>\r\nTo: dan@example.org\r\nSubject: " + subject +
         "\r\nDate: Tue, 2 Jun 2020 08:30:00 +0000\r\n\r\n" + body;
}

// Counts the connections made to it; answers none.
class Listener {
 public:
  // Listening on the loopback address with no port given lets the system choose a free one, which
  // Url reads back.
  Listener() {
    server_.listen(QHostAddress::LocalHost);
    // One signal can stand for several waiting connections, so the loop takes them all; each is
    // counted, then closed without a byte of answer.
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++connections;
        socket->deleteLater();
      }
    });
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/" + path;
  }
  // Zero after a page has finished loading means nothing in it fetched from this server.
  int connections = 0;

 private:
  QTcpServer server_;
};

}  // namespace

// Takes the addresses the desktop is asked to open.
class DesktopRecorder : public QObject {
  Q_OBJECT

 public slots:
  // The slot QDesktopServices calls for each scheme registered in initTestCase; its name must
  // match the "open" given there. It records the address instead of opening it.
  void open(const QUrl& url) { urls << url; }

 public:
  // Addresses in the order the desktop was asked; the link test clears it before each row.
  QList<QUrl> urls;
};

// Each test builds its own window on the stack; only the strings and the desktop recorder last
// from test to test.
class WholeMessageTest : public QObject {
  Q_OBJECT

 private slots:
  // Sends the http, https and file addresses the program hands to the desktop into desktop_, so no
  // browser starts and each test can compare what was asked.
  void initTestCase();
  // Removes the handlers while desktop_ still exists, so the desktop no longer points at it once
  // the test object goes.
  void cleanupTestCase();
  void linksInAPartFollowTheLinkRules_data();
  void linksInAPartFollowTheLinkRules();
  void forwardedMessageShowsItsHeaderAndBodyAndOpensInANewWindow();
  void digestShowsEachMessage();
  void mixedTextAndHtmlShowsBothEachHtmlKeptToItself();
  void pictureNoHtmlShowsIsShown();
  void plainTextKeepsItsLayoutAndQuotesGetABar();
  void remotePictureInAPartWaitsForTheBar();
  void pictureUnderABaseAddressComesFromTheProgram_data();
  void pictureUnderABaseAddressComesFromTheProgram();

 private:
  // Opens `message` in `window`; false when it does not load.
  bool open(MainWindow& window, const std::string& name, const std::string& message) {
    // Each test writes under its own name in the test's folder; a name used twice would overwrite
    // the earlier file.
    const QString file = gEnvironment->Path(QString::fromStdString(name));
    WriteBytes(file, QByteArray::fromStdString(message));
    return ShowAndOpen(window, file);
  }

  InterfaceStrings strings_;
  DesktopRecorder desktop_;
};

void WholeMessageTest::initTestCase() {
  for (const char* scheme : {"http", "https", "file"})
    QDesktopServices::setUrlHandler(scheme, &desktop_, "open");
}

void WholeMessageTest::cleanupTestCase() {
  for (const char* scheme : {"http", "https", "file"}) QDesktopServices::unsetUrlHandler(scheme);
}

// Links may open only when enabled, and only web addresses: a file address asks nothing of the
// desktop even with links on. The target covers the frame itself, a new window and the top page.
void WholeMessageTest::linksInAPartFollowTheLinkRules_data() {
  QTest::addColumn<bool>("linksEnabled");
  QTest::addColumn<QString>("href");
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("opened");  // "" when the desktop must not be asked
  QTest::newRow("disabled") << false << "http://example.org/a" << "" << "";
  QTest::newRow("in the frame") << true << "http://example.org/a" << "" << "http://example.org/a";
  QTest::newRow("new window") << true << "https://example.org/b" << "_blank"
                              << "https://example.org/b";
  QTest::newRow("the whole page") << true << "https://example.org/c" << "_top"
                                  << "https://example.org/c";
  QTest::newRow("local file") << true << "file:///etc/passwd" << "" << "";
}

void WholeMessageTest::linksInAPartFollowTheLinkRules() {
  QFETCH(bool, linksEnabled);
  QFETCH(QString, href);
  QFETCH(QString, target);
  QFETCH(QString, opened);
  desktop_.urls.clear();
  // NewState takes whether links are disabled, hence the negation.
  ViewerState state = NewState(!linksEnabled);
  MainWindow window(state, strings_);
  // A block 200 px tall, so a click 100 px below the frame's top lands in the middle of the link.
  const std::string link = "<a href=\"" + href.toStdString() + "\" target=\"" +
                           target.toStdString() +
                           "\" style=\"display:block;height:200px\">the link</a>";
  // With a text part before it, the HTML is shown in an iframe of class vx-html, which the
  // selectors below rely on.
  QVERIFY(open(window, "link.eml",
               MultipartMessage(kHeaders, "multipart/mixed",
                                {TextPart("above\r\n"), HtmlPart(link)})));
  QWebEnginePage* page = window.view()->page();
  // Remembered to show, after the click, that the view did not navigate away from the message.
  const QUrl shown = window.view()->url();
  const QString frame = "document.querySelector('iframe.vx-html')";
  // The frame is fitted to its content after loading; until it is taller than the link, the click
  // below could miss it.
  QTRY_VERIFY(Inspect(page, frame + ".getBoundingClientRect().height").toDouble() > 200);
  // The frame's left, top and width in the page's coordinates.
  const QVariantList box =
      Inspect(page, "(r => [r.left, r.top, r.width])(" + frame + ".getBoundingClientRect())")
          .toList();
  QCOMPARE(box.size(), 3);
  const QString part = frame + ".contentDocument";
  // The first ask sets up the listener on the part's document and answers 0; it must come before
  // the click, or the click would go uncounted.
  QCOMPARE(PageEventCount(page, "click", part), 0);
  // The web view takes input through its focus proxy, so mouse events go there.
  QWidget* surface = window.view()->focusProxy();
  // The frame's middle across, 100 px down: a box of [8, 40, 600] gives the point (308, 140);
  // toInt cuts off fractions.
  QTest::mouseClick(surface, Qt::LeftButton, {},
                    QPoint(box[0].toInt() + box[2].toInt() / 2, box[1].toInt() + 100));
  // The part took the click: what the link asked for has reached the program.
  QTRY_COMPARE(PageEventCount(page, "click", part), 1);
  // No wait is needed for the empty case: once the count has grown, any desktop request the click
  // made has already reached the program.
  if (opened.isEmpty())
    QVERIFY2(desktop_.urls.isEmpty(), qPrintable(desktop_.urls.value(0).toString()));
  else
    QTRY_COMPARE(desktop_.urls, QList<QUrl>{QUrl(opened)});
  // The message stays on display, its part in its frame.
  QCOMPARE(window.view()->url(), shown);
  // The part's text is still in its frame, so the click replaced neither the page nor the frame.
  QCOMPARE(Inspect(page, frame + ".contentDocument.body.innerText").toString(),
           QString("the link"));
}

void WholeMessageTest::forwardedMessageShowsItsHeaderAndBodyAndOpensInANewWindow() {
  ViewerState state = NewState();
  // The program the launcher is handed to start for the attached message.
  state.ProgramPath = "/opt/vellox/vellox";
  MainWindow window(state, strings_);
  QStringList started;
  QRect opener;
  // The launcher records what it is given and reports a start that worked; no process runs.
  window.setMessageWindowLauncher(
      [&](const QString& program, const QStringList& arguments, const QRect& from) {
        started << program << arguments;
        opener = from;
        return true;
      });
  // A cover text, then the forwarded message as a message/rfc822 part.
  QVERIFY(open(window, "forward.eml",
               MultipartMessage(kHeaders, "multipart/mixed",
                                {TextPart("See below.\r\n"),
                                 {"Content-Type: message/rfc822\r\n",
                                  Inner("Quarterly figures", "The figures are in.\r\n")}})));
  // The forwarded header must follow the cover text, Subject before From, and its body after both.
  const QString text = PageText(window.view()->page());
  const qsizetype cover = text.indexOf("See below.");
  const qsizetype subject = text.indexOf("Objet :\tQuarterly figures");
  const qsizetype from = text.indexOf("De :\tCarl <carl@example.org>");
  const qsizetype body = text.indexOf("The figures are in.");
  QVERIFY2(cover >= 0 && subject > cover && from > subject && body > from, qPrintable(text));
  QVERIFY2(text.contains("Date :\t02/06/2020 10:30:00"), qPrintable(text));

  // The attached message is a file named after its subject, which a double
  // click opens in a viewer window of its own.
  QListWidget* list = window.attachments()->list();
  // The forwarded message is the pane's one entry.
  QCOMPARE(list->count(), 1);
  QCOMPARE(list->item(0)->text(), QString("Quarterly figures.eml"));
  const QRect row = list->visualItemRect(list->item(0));
  // A click, then a double click on the same row's centre.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
  // Program and arguments go into one list, so 2 entries mean one argument beside the program.
  QTRY_COMPARE(started.size(), 2);
  QCOMPARE(started[0], QString("/opt/vellox/vellox"));
  // The argument is a file written out under the attachment's name, and it exists on disk.
  QVERIFY2(started[1].endsWith("/Quarterly figures.eml"), qPrintable(started[1]));
  QVERIFY(QFileInfo(started[1]).isFile());
  // The new window learns where this one stands, to open beside it.
  QCOMPARE(opener, window.geometry());
}

// Digest parts with no header lines are messages by the MIME rule for multipart/digest, so each
// shows its own header and body in order, two .vx-message blocks in all.
void WholeMessageTest::digestShowsEachMessage() {
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(open(window, "digest.eml",
               MultipartMessage(kHeaders, "multipart/digest",
                                {{"", Inner("first topic", "one\r\n")},
                                 {"", Inner("second topic", "two\r\n")}})));
  const QString text = PageText(window.view()->page());
  const qsizetype first = text.indexOf("Objet :\tfirst topic");
  const qsizetype one = text.indexOf("one");
  const qsizetype second = text.indexOf("Objet :\tsecond topic");
  const qsizetype two = text.indexOf("two");
  QVERIFY2(first >= 0 && one > first && second > one && two > second, qPrintable(text));
  QCOMPARE(Inspect(window.view()->page(), "document.querySelectorAll('.vx-message').length")
               .toInt(),
           2);
}

void WholeMessageTest::mixedTextAndHtmlShowsBothEachHtmlKeptToItself() {
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  // The part's style sheet would hide the program's blocks and turn every
  // text red if it reached them.
  const std::string html =
      "<html><head><style>div, th, td, blockquote { display: none }"
      " * { color: rgb(255, 0, 0) !important }</style></head>"
      "<body><p style=\"height: 1500px\">The HTML part</p><p id=\"end\">its end</p></body></html>";
  // A text, an HTML part and a message: the HTML's style sheet must touch neither the text before
  // it nor the message's header after it.
  QVERIFY(open(window, "mixed.eml",
               MultipartMessage(kHeaders, "multipart/mixed",
                                {TextPart("The introduction\r\n"), HtmlPart(html),
                                 {"Content-Type: message/rfc822\r\n", Inner("inner", "x\r\n")}})));
  QWebEnginePage* page = window.view()->page();
  QVERIFY(PageText(page).contains("The introduction"));
  // The plain block stays black despite the part's "* { color: ... !important }".
  QCOMPARE(Inspect(page, "getComputedStyle(document.querySelector('.vx-plain')).color").toString(),
           QString("rgb(0, 0, 0)"));
  // The program's header block is still laid out as a table, not hidden by the part's "display:
  // none".
  QCOMPARE(Inspect(page, "getComputedStyle(document.querySelector('.vx-head')).display").toString(),
           QString("table"));
  // The frame shows its whole part: as tall as its content, no inner scroll.
  const QString frame = "document.querySelector('iframe.vx-html')";
  // The two paragraphs of the part, a blank line between them in innerText.
  QCOMPARE(Inspect(page, frame + ".contentDocument.body.innerText").toString(),
           QString("The HTML part\n\nits end"));
  // Retried because the frame is fitted after its content loads; a frame at least as tall as its
  // content's scroll height has nothing to scroll inside.
  QTRY_VERIFY(Inspect(page, frame + ".getBoundingClientRect().height").toDouble() >=
              Inspect(page, frame + ".contentDocument.documentElement.scrollHeight").toDouble());
  // The first paragraph alone is 1500 px, so a shorter frame would cut the part.
  QVERIFY(Inspect(page, frame + ".getBoundingClientRect().height").toDouble() > 1500);
  // The frame's sandbox lets no script of the part run.
  QCOMPARE(Inspect(page, frame + ".sandbox.contains('allow-scripts')").toBool(), false);

  // The text export gives the parts in the same order, the HTML's text in
  // its place.
  PrintCopy* copy = window.copy();
  // The copy answers through callbacks, from the event loop.
  const auto read = [copy](void (PrintCopy::*request)(PrintCopy::TextResult)) {
    QString result;
    bool done = false;
    (copy->*request)([&](const QString& text) {
      result = text;
      done = true;
    });
    return QTest::qWaitFor([&] { return done; }, 30000) ? result : QString("<no answer>");
  };
  // The HTML export keeps each part in its frame, fitted to its content.
  const QString markup = read(&PrintCopy::readHtml);
  // The HTML export keeps the part in an iframe of the same class.
  QVERIFY(markup.contains("<iframe class=\"vx-html\""));
  // Retried because the height written after srcdoc is set only once the frame has been fitted.
  QTRY_VERIFY(read(&PrintCopy::readHtml)
                  .contains(QRegularExpression("srcdoc=\"[^\"]*\" style=\"height: [0-9]+px")));
  // The text export gives the introduction, then the HTML's text, then the forwarded header, in
  // that order.
  const QString exported = read(&PrintCopy::readText);
  const qsizetype intro = exported.indexOf("The introduction");
  const qsizetype part = exported.indexOf("The HTML part");
  const qsizetype inner = exported.indexOf("Objet :\tinner");
  QVERIFY2(intro >= 0 && part > intro && inner > part, qPrintable(exported));
  // Printed, each frame becomes a block of the page that keeps its style to
  // itself and breaks across pages.
  const QString pdf = gEnvironment->Path("mixed.pdf");
  QByteArray printed;
  bool done = false;
  // An A4 page, portrait, with 15 mm margins on each side; the callback gets the whole PDF.
  copy->makePdf(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                            QPageLayout::Millimeter),
                [&](const QByteArray& bytes) {
                  printed = bytes;
                  done = true;
                });
  QVERIFY(QTest::qWaitFor([&] { return done; }, 30000));
  // Every PDF file starts with "%PDF-".
  QVERIFY(printed.startsWith("%PDF-"));
  WriteBytes(pdf, printed);
  // The page the copy prints has no frames left; each became a block of the page.
  QCOMPARE(Inspect(copy->page(), "document.querySelectorAll('iframe').length").toInt(), 0);
  // The part now sits in the shadow root of the div after the plain block, its style sheet kept
  // inside it.
  const QString end = "document.querySelector('.vx-plain ~ div').shadowRoot.querySelector('#end')";
  // Red inside the shadow root: the part's own style still applies to its own text.
  QCOMPARE(Inspect(copy->page(), "getComputedStyle(" + end + ").color").toString(),
           QString("rgb(255, 0, 0)"));
  // The end paragraph keeps its place below the 1500 px one, so the part is printed whole.
  QVERIFY(Inspect(copy->page(), end + ".getBoundingClientRect().top").toDouble() > 1500);
  // For a person to look at: the part's end is on the second page.
  if (qEnvironmentVariableIsSet("VELLOX_SHOTS"))
    QFile::copy(pdf, qEnvironmentVariable("VELLOX_SHOTS") + "/mixed.pdf");
}

void WholeMessageTest::pictureNoHtmlShowsIsShown() {
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  // An inline PNG with no HTML to show it, only a plain text before it.
  QVERIFY(open(window, "picture.eml",
               MultipartMessage(kHeaders, "multipart/mixed",
                                {TextPart("A photo:\r\n"),
                                 PicturePart(Png(60, 40, QColor(255, 0, 0)),
                                             "Content-Disposition: inline; filename=\"red.png\"\r\n")})));
  QWebEnginePage* page = window.view()->page();
  // A natural width of 60 means the picture loaded and decoded.
  QCOMPARE(Inspect(page, "document.querySelector('.vx-picture img').naturalWidth").toInt(), 60);
  // What a person sees there: a red picture.
  const QVariantList box =
      Inspect(page, "(r => [r.left, r.top, r.width, r.height])"
                    "(document.querySelector('.vx-picture img').getBoundingClientRect())")
          .toList();
  QCOMPARE(box.size(), 4);
  // The picture's centre: a box of [10, 50, 60, 40] gives (40, 70).
  const QPoint inView(box[0].toInt() + box[2].toInt() / 2, box[1].toInt() + box[3].toInt() / 2);
  // grabWindow with window 0 grabs the screen, so the point must be in global coordinates.
  const QPoint global = window.view()->mapToGlobal(inView);
  // Retried because painting can lag the layout.
  QTRY_COMPARE(window.screen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0),
               QColor(255, 0, 0));
}

void WholeMessageTest::plainTextKeepsItsLayoutAndQuotesGetABar() {
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  // 400 letters with no space, so wrapping must break inside a word.
  const std::string longLine(400, 'w');
  // Spaces in runs, a leading space, markup as text, two quote levels and a bare address.
  QVERIFY(open(window, "plain.eml",
               kHeaders + "Content-Type: text/plain\r\n\r\n"
                          " file.c |    2 +-\r\n"
                          "On Monday Ann wrote:\r\n"
                          "> quoted <b>text</b>\r\n"
                          "> > older\r\n"
                          "see https://example.org/a\r\n" + longLine + "\r\n"));
  QWebEnginePage* page = window.view()->page();
  const QString text = Inspect(page, "document.body.innerText").toString();
  // The spaces as written, and the quote markers still in the text.
  QVERIFY2(text.startsWith(" file.c |    2 +-\n"), qPrintable(text));
  // The markup shown as text, not made bold.
  QVERIFY2(text.contains("> quoted <b>text</b>\n> > older"), qPrintable(text));
  const QString plain = "getComputedStyle(document.querySelector('.vx-plain'))";
  // pre-wrap keeps every space and still wraps long lines.
  QCOMPARE(Inspect(page, plain + ".whiteSpace").toString(), QString("pre-wrap"));
  QCOMPARE(Inspect(page, plain + ".fontFamily").toString(), QString("monospace"));
  // Each level a block with a bar at its left; the markers take no room.
  QCOMPARE(Inspect(page, "document.querySelectorAll('.vx-quote .vx-quote').length").toInt(), 1);
  // The bar is the quote block's left border, at least 1 px wide.
  QVERIFY(Inspect(page, "parseFloat(getComputedStyle(document.querySelector('.vx-quote'))"
                        ".borderLeftWidth)")
              .toDouble() >= 1);
  // The markers stay in the text for copying but are laid out at zero width.
  QCOMPARE(Inspect(page, "document.querySelector('.vx-qm').getBoundingClientRect().width")
               .toDouble(),
           0.0);
  // The bare address became a link.
  QCOMPARE(Inspect(page, "document.querySelector('.vx-plain a').href").toString(),
           QString("https://example.org/a"));
  // A long line wraps at the window's width.
  QVERIFY(Inspect(page, "document.documentElement.scrollWidth <= "
                        "document.documentElement.clientWidth")
              .toBool());
}

void WholeMessageTest::remotePictureInAPartWaitsForTheBar() {
  // Made before the window, so the window, made later, goes first and the server outlives its
  // loads.
  Listener server;
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(open(window, "remote.eml",
               MultipartMessage(kHeaders, "multipart/mixed",
                                {TextPart("above\r\n"),
                                 HtmlPart("<img src=\"" + server.Url("track.png") + "\">")})));
  // The bar appears because the part asks for a remote picture.
  RemoteContentBar* bar = window.remoteBar();
  QTRY_VERIFY(bar->isVisible());
  // The server counts a connection before it drops it, and a picture asked
  // of it keeps the part loading until then.
  QTRY_COMPARE(Inspect(window.view()->page(),
                       "document.querySelector('iframe.vx-html').contentDocument.readyState")
                   .toString(),
               QString("complete"));
  QCOMPARE(server.connections, 0);
  // Allowing remote content through the bar lets the picture be fetched.
  QTest::mouseClick(bar->showButton(), Qt::LeftButton);
  QTRY_VERIFY(server.connections > 0);
}

// The page on its own, or the same HTML framed beside a text part.
void WholeMessageTest::pictureUnderABaseAddressComesFromTheProgram_data() {
  QTest::addColumn<bool>("besideText");
  QTest::newRow("the page itself") << false;
  QTest::newRow("a part in a frame") << true;
}

void WholeMessageTest::pictureUnderABaseAddressComesFromTheProgram() {
  QFETCH(bool, besideText);
  Listener server;
  // The HTML names its picture by Content-ID while its base address points at the listener; a
  // picture resolved against the base would reach the server.
  const std::string related = MultipartMessage(
      "", "multipart/related",
      {HtmlPart("<html><head><base href=\"" + server.Url("u/1234/") +
                "\"></head><body><img id=\"pic\" src=\"cid:pic@example.org\"></body></html>"),
       PicturePart(Png(24, 12, Qt::green), "Content-ID: <pic@example.org>\r\n")});
  // Beside a text, the HTML is a part in a frame of its own.
  const std::string message =
      besideText ? kHeaders +
                       "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"outer\"\r\n\r\n"
                       "--outer\r\nContent-Type: text/plain\r\n\r\nbefore\r\n--outer\r\n" +
                       related + "--outer--\r\n"
                 : kHeaders + related;
  ViewerState state = NewState();
  // Remote content allowed, so nothing but the program's own handling of cid: keeps the picture
  // from the server.
  state.RemoteContentAllowed = true;
  MainWindow window(state, strings_);
  QVERIFY(open(window, "base.eml", message));
  // The picture's document: the frame's, or the page itself.
  const QString doc = besideText
                          ? "document.querySelector('iframe.vx-html').contentDocument"
                          : "document";
  // A natural width of 24 means the Content-ID part was found and decoded.
  QTRY_COMPARE(Inspect(window.view()->page(), doc + ".getElementById('pic').naturalWidth").toInt(),
               24);
  // The picture came through the program's own scheme, not from the base address.
  QVERIFY(Inspect(window.view()->page(), doc + ".getElementById('pic').currentSrc")
              .toString()
              .startsWith("vellox:/"));
  // The server counts a connection before it drops it, and anything asked
  // of it keeps the page loading until then.
  QTRY_COMPARE(Inspect(window.view()->page(), doc + ".readyState").toString(),
               QString("complete"));
  // Loading finished and no connection: the base address fetched nothing.
  QCOMPARE(server.connections, 0);
}

}  // namespace vellox

// The environment is made before the QApplication and the message scheme registered before it, as
// the macro requires.
VELLOX_UI_TEST_MAIN(vellox::WholeMessageTest)
#include "whole_message_test.moc"
