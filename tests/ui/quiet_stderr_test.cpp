// The viewer as a program writes nothing on standard error while it shows a
// message: not its frames' fitting, not the page's console, not the engine.
#include <signal.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "ui_test_support.h"

namespace vellox {

class QuietStderrTest : public QObject {
  Q_OBJECT

 private slots:
  void nothingOnStderrWhileAMessageIsShown();
};

namespace {

QByteArray PictureBase64() {
  QImage picture(300, 120, QImage::Format_RGB32);
  picture.fill(QColor(40, 120, 200));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return png.toBase64();
}

// A text, an HTML part with an inline picture and a table wider than the
// window, an HTML part as tall as its frame (whose height would follow every
// fit), and a picture of its own: every kind of frame the page fits.
QByteArray MixedMessage() {
  const QByteArray picture = PictureBase64();
  QByteArray wide;
  for (int i = 0; i < 40; ++i) wide += "<td>column&nbsp;" + QByteArray::number(i) + "</td>";
  return "From: a@example.org\r\nTo: b@example.org\r\nSubject: frames\r\n"
         "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
         "--b\r\nContent-Type: text/plain\r\n\r\nThe text part.\r\n"
         "--b\r\nContent-Type: multipart/related; boundary=\"r\"\r\n\r\n"
         "--r\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
         "<html><body><p>Before the picture</p><img src=\"cid:pic@x\">"
         "<table><tr>" + wide + "</tr></table><p>After it</p></body></html>\r\n"
         "--r\r\nContent-Type: image/png\r\nContent-ID: <pic@x>\r\n"
         "Content-Transfer-Encoding: base64\r\n\r\n" + picture + "\r\n--r--\r\n"
         "--b\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
         "<html><body style=\"min-height:100vh;margin:10px\"><p>As tall as the frame</p>"
         "</body></html>\r\n"
         "--b\r\nContent-Type: image/png; name=\"shown.png\"\r\n"
         "Content-Disposition: inline; filename=\"shown.png\"\r\n"
         "Content-Transfer-Encoding: base64\r\n\r\n" + picture + "\r\n--b--\r\n";
}

}  // namespace

void QuietStderrTest::nothingOnStderrWhileAMessageIsShown() {
  const QString message = testing::gEnvironment->Path("frames.eml");
  QFile file(message);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(MixedMessage());
  file.close();

  QProcess viewer;
  // The start's trace says when the document is loaded; its lines are the
  // only ones asked for.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("VELLOX_TRACE_START", "1");
  viewer.setProcessEnvironment(environment);
  viewer.setProcessChannelMode(QProcess::SeparateChannels);
  viewer.start(VELLOX_EXE, {message});
  QVERIFY(viewer.waitForStarted());
  QByteArray stderrText;
  const auto read = [&] { stderrText += viewer.readAllStandardError(); };
  QTRY_VERIFY_WITH_TIMEOUT((read(), stderrText.contains("first contentful paint")), 60000);
  // The frames are fitted, their pictures in; a loop of fits would go on.
  QElapsedTimer shown;
  shown.start();
  while (shown.elapsed() < 4000) {
    QTest::qWait(100);
    read();
  }
  QCOMPARE(viewer.state(), QProcess::Running);
  ::kill(static_cast<pid_t>(viewer.processId()), SIGTERM);
  QVERIFY(viewer.waitForFinished(10000));
  read();

  // Lines that are not the viewer's own: the trace asked for above; the
  // engine's notice, at its start, that its sandbox is off, which the tests
  // ask for as they run as root (QTWEBENGINE_DISABLE_SANDBOX); and the
  // engine's note that its GPU process was not ready for a renderer yet,
  // which it retries by itself (seen on a loaded machine without a GPU,
  // with or without a message).
  QStringList others;
  for (const QString& line : QString::fromUtf8(stderrText).split('\n', Qt::SkipEmptyParts))
    if (!line.startsWith("vellox-trace:") && line != "Sandboxing disabled by user." &&
        !line.contains("ContextResult::kTransientFailure"))
      others << line;
  QVERIFY2(others.isEmpty(), qPrintable(QString::number(others.size()) + " lines, such as:\n" +
                                        others.mid(0, 5).join('\n')));
}

}  // namespace vellox

VELLOX_UI_TEST_MAIN(vellox::QuietStderrTest)
#include "quiet_stderr_test.moc"
