// The message body as a person meets it: links that do or do not leave the
// program, remote pictures held back until asked for, inline pictures shown
// and nothing else of the disk or the web reachable.

#include <QDesktopServices>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

#include "message_builder.h"
#include "shared/work_root.h"
#include "ui/main_window.h"
#include "ui/remote_content_bar.h"
#include "ui_test_support.h"

namespace vellox {
namespace {

using testing::gEnvironment;
using testing::ShowAndOpen;
using testing::WriteBytes;
using testing::NewState;
using testing::HtmlPart;
using testing::Inspect;
using testing::MultipartMessage;
using testing::PageEventCount;
using testing::PageText;
using testing::Png;
using testing::WaitForDocument;

// A web server on 127.0.0.1 that answers every request with 404 and keeps
// the request lines it was sent.
class LocalWebServer : public QObject {
 public:
  LocalWebServer() {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          const QByteArray request = socket->readAll();
          requests << QString::fromLatin1(request.left(request.indexOf('\r')));
          socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
          socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
    server_.listen(QHostAddress::LocalHost);
  }
  QString Url(const QString& path) const {
    return QString("http://127.0.0.1:%1/%2").arg(server_.serverPort()).arg(path);
  }
  QStringList requests;

 private:
  QTcpServer server_;
};

}  // namespace

// Takes the addresses the desktop is asked to open.
class DesktopRecorder : public QObject {
  Q_OBJECT

 public slots:
  void open(const QUrl& url) { urls << url; }

 public:
  QList<QUrl> urls;
};

class MessageViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void clickedLinks_data();
  void clickedLinks();
  void remoteContentWaitsForTheBar();
  void inlinePicturesShowAndNothingElseLoads();
  void contextMenuOnlyWithAFileAndCopyOnlyWithASelection();

 private:
  InterfaceStrings strings_;
  DesktopRecorder desktop_;
};

void MessageViewTest::initTestCase() {
  for (const char* scheme : {"http", "https", "mailto", "ftp", "file"})
    QDesktopServices::setUrlHandler(scheme, &desktop_, "open");
}

void MessageViewTest::cleanupTestCase() {
  for (const char* scheme : {"http", "https", "mailto", "ftp", "file"})
    QDesktopServices::unsetUrlHandler(scheme);
}

void MessageViewTest::clickedLinks_data() {
  QTest::addColumn<bool>("linksEnabled");
  QTest::addColumn<QString>("href");
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("opened");  // "" when the desktop must not be asked
  QTest::newRow("disabled, web") << false << "http://example.org/a" << "" << "";
  QTest::newRow("disabled, new window") << false << "https://example.org/b" << "_blank" << "";
  QTest::newRow("enabled, web") << true << "http://example.org/a" << ""
                                << "http://example.org/a";
  QTest::newRow("enabled, mail") << true << "mailto:bob@example.org" << ""
                                 << "mailto:bob@example.org";
  QTest::newRow("enabled, new window") << true << "https://example.org/b" << "_blank"
                                       << "https://example.org/b";
  QTest::newRow("enabled, local file") << true << "file:///etc/passwd" << "" << "";
  QTest::newRow("enabled, script") << true << "javascript:document.title='x'" << "" << "";
}

void MessageViewTest::clickedLinks() {
  QFETCH(bool, linksEnabled);
  QFETCH(QString, href);
  QFETCH(QString, target);
  QFETCH(QString, opened);
  const QString file = gEnvironment->Path("link.html");
  // The link covers the whole view, so a click anywhere follows it.
  WriteBytes(file, QString("<html><body><a href=\"%1\" target=\"%2\" style=\"position:fixed;"
                           "left:0;top:0;width:100%;height:100%\">the link</a></body></html>")
                       .arg(href, target)
                       .toUtf8());
  desktop_.urls.clear();

  ViewerState state = NewState(!linksEnabled);
  MainWindow window(state, strings_);
  QSignalSpy loaded(window.view(), &MessageView::documentLoaded);
  window.show();
  window.openFile(file.toStdString());
  QVERIFY(WaitForDocument(loaded));
  const QUrl shown = window.view()->url();

  QWebEnginePage* page = window.view()->page();
  QCOMPARE(PageEventCount(page, "click"), 0);
  QWidget* surface = window.view()->focusProxy();
  QTest::mouseClick(surface, Qt::LeftButton, {}, surface->rect().center());
  // The page took the click: what the link asked for has reached the program.
  QTRY_COMPARE(PageEventCount(page, "click"), 1);
  if (opened.isEmpty())
    QVERIFY2(desktop_.urls.isEmpty(), qPrintable(desktop_.urls.value(0).toString()));
  else
    QTRY_COMPARE(desktop_.urls, QList<QUrl>{QUrl(opened)});
  // The message stays on display whatever happened.
  QCOMPARE(window.view()->url(), shown);
  QCOMPARE(PageText(window.view()->page()), QString("the link"));
  QVERIFY(loaded.isEmpty());
}

void MessageViewTest::remoteContentWaitsForTheBar() {
  LocalWebServer web;
  const QString file = gEnvironment->Path("remote.html");
  WriteBytes(file, QString("<html><head><link rel=\"stylesheet\" href=\"%1\"></head><body>"
                           "<p>With a tracking picture</p><img src=\"%2\"></body></html>")
                       .arg(web.Url("style.css"), web.Url("pixel.png"))
                       .toUtf8());

  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QSignalSpy loaded(window.view(), &MessageView::documentLoaded);
  window.show();
  window.openFile(file.toStdString());
  QVERIFY(WaitForDocument(loaded));
  RemoteContentBar* bar = window.remoteBar();
  QTRY_VERIFY(bar->isVisible());
  // Loaded, the page is done with its picture and style sheet, refused or
  // fetched; the server notes a request before it answers.
  QTRY_COMPARE(Inspect(window.view()->page(), "document.readyState").toString(),
               QString("complete"));
  QCOMPARE(web.requests, QStringList());

  // Shown for this message on request...
  QTest::mouseClick(bar->showButton(), Qt::LeftButton);
  QVERIFY(WaitForDocument(loaded));
  QTRY_VERIFY(web.requests.contains("GET /pixel.png HTTP/1.1"));
  QVERIFY(web.requests.contains("GET /style.css HTTP/1.1"));
  QVERIFY(!bar->isVisible());

  // ...and for this message only.
  web.requests.clear();
  window.openFile(file.toStdString());
  QVERIFY(WaitForDocument(loaded));
  QTRY_VERIFY(bar->isVisible());
  QTRY_COMPARE(Inspect(window.view()->page(), "document.readyState").toString(),
               QString("complete"));
  QCOMPARE(web.requests, QStringList());

  // With General/ContenuDistant=1 nothing is held back and no bar shows.
  ViewerState allowing = NewState();
  allowing.RemoteContentAllowed = true;
  MainWindow trusting(allowing, strings_);
  QSignalSpy trustingLoaded(trusting.view(), &MessageView::documentLoaded);
  trusting.show();
  trusting.openFile(file.toStdString());
  QVERIFY(WaitForDocument(trustingLoaded));
  QTRY_VERIFY(web.requests.contains("GET /pixel.png HTTP/1.1"));
  QVERIFY(!trusting.remoteBar()->isVisible());
}

void MessageViewTest::inlinePicturesShowAndNothingElseLoads() {
  const QString outside = gEnvironment->Path("outside.png");
  WriteBytes(outside, Png(30, 30, Qt::blue));
  const std::string html =
      "<html><body><p>Pictures</p>"
      "<img id=\"inline\" src=\"cid:red@example.org\">"
      "<img id=\"path\" src=\"" + outside.toStdString() + "\">"
      "<img id=\"file\" src=\"file://" + outside.toStdString() + "\">"
      "<img id=\"data\" src=\"data:image/png;base64," + Png(4, 4, Qt::green).toBase64().toStdString() + "\">"
      "<script>document.title = 'the message ran a script';</script>"
      "</body></html>";
  const QString file = gEnvironment->Path("pictures.eml");
  WriteBytes(file, QByteArray::fromStdString(MultipartMessage(
                       "From: a@example.org\r\nSubject: pictures\r\n", "multipart/related",
                       {HtmlPart(html),
                        {"Content-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n"
                         "Content-ID: <red@example.org>\r\n",
                         testing::Base64Lines(Png(20, 20, Qt::red))}})));

  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QVERIFY(ShowAndOpen(window, file));
  const QStringList widths =
      Inspect(window.view()->page(),
              "['inline', 'path', 'file', 'data'].map("
              "  id => id + '=' + document.getElementById(id).naturalWidth).join(' ')")
          .toString()
          .split(' ');
  QCOMPARE(widths, QStringList({"inline=20", "path=0", "file=0", "data=4"}));
  QCOMPARE(Inspect(window.view()->page(), "document.title").toString(), QString());
  QCOMPARE(Inspect(window.view()->page(), "document.body.style.borderStyle").toString(),
           QString("none"));
}

void MessageViewTest::contextMenuOnlyWithAFileAndCopyOnlyWithASelection() {
  const QString file = gEnvironment->Path("menu.html");
  WriteBytes(file, "<html><body><p>Some text to select</p></body></html>");
  ViewerState state = NewState();
  MainWindow window(state, strings_);
  QSignalSpy loaded(window.view(), &MessageView::documentLoaded);
  window.show();
  window.closeFile();  // the empty window, no file
  QVERIFY(WaitForDocument(loaded));
  // The right click opens a menu modally: read it, then close it. The
  // surface that takes the mouse is made anew for each document.
  const auto rightClick = [&](bool expectMenu) {
    QStringList items;
    bool shown = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (QAction* action : menu->actions())
        if (!action->isSeparator())
          items << action->text() + (action->isEnabled() ? "" : " (disabled)");
      shown = true;
      menu->close();
    });
    poll.start(20);
    QWebEnginePage* page = window.view()->page();
    const int before = PageEventCount(page, "contextmenu");
    QWidget* surface = window.view()->focusProxy();
    QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(20, 20));
    // A menu that should come is waited for; for one that should not, the
    // page taking the right click means its request for a menu has been
    // answered.
    const bool settled =
        expectMenu ? QTest::qWaitFor([&] { return shown; }, 10000)
                   : QTest::qWaitFor([&] { return PageEventCount(page, "contextmenu") > before; },
                                     10000);
    if (!settled) items << (expectMenu ? "<no menu came>" : "<the page never took the click>");
    return items;
  };
  QCOMPARE(rightClick(false), QStringList());

  window.openFile(file.toStdString());
  QVERIFY(WaitForDocument(loaded));
  // Then the window's: replies need a message, which a page is not.
  const QStringList later = {"Afficher la source", "Imprimer...", "Aperçu avant impression...",
                             "Exporter...", "Répondre\tCtrl+R (disabled)",
                             "Répondre à tous\tCtrl+Shift+R (disabled)",
                             "Transférer\tCtrl+L (disabled)", "Tous les en-têtes",
                             "Encodage du texte", "Zoom avant", "Zoom arrière", "Taille réelle"};
  QCOMPARE(rightClick(true), QStringList({"Sélectionner tout", "Copier (disabled)"}) + later);
  window.view()->selectAll();
  QTRY_VERIFY(window.view()->page()->hasSelection());
  QCOMPARE(rightClick(true), QStringList({"Sélectionner tout", "Copier"}) + later);
}

}  // namespace vellox

VELLOX_UI_TEST_MAIN(vellox::MessageViewTest)
#include "message_view_test.moc"
