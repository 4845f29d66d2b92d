#pragma once
// What the window tests share: a private environment made before the
// QApplication, waiting for the message view, and answering modal dialogs
// the way a person would.

#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QEventLoop>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <deque>
#include <functional>
#include <string>

#include "shared/work_root.h"
#include "ui/main_window.h"
#include "ui/message_scheme_handler.h"
#include "ui/message_view.h"
#include "viewer/viewer_state.h"

namespace vellox::testing {

// Temporary files, settings and the store of the reminder go to a folder of
// the test's own, removed at the end.
class UiTestEnvironment {
 public:
  UiTestEnvironment() {
    const QByteArray root = dir_.path().toUtf8();
    for (const char* sub : {"tmp", "config", "runtime"}) QDir(dir_.path()).mkpath(sub);
    setenv("TMPDIR", (root + "/tmp").constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
    QFile::setPermissions(dir_.path() + "/runtime", QFileDevice::ReadOwner |
                                                        QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner);
  }
  QString Path(const QString& name = {}) const { return dir_.path() + '/' + name; }

 private:
  QTemporaryDir dir_;
};

inline UiTestEnvironment* gEnvironment = nullptr;

// Waits for the view's next load to end; true when it loaded.
inline bool WaitForDocument(QSignalSpy& loaded, int timeoutMs = 30000) {
  if (loaded.isEmpty() && !loaded.wait(timeoutMs)) return false;
  return loaded.takeFirst().value(0).toBool();
}

inline QString PageText(QWebEnginePage* page) {
  QString text;
  QEventLoop loop;
  page->toPlainText([&](const QString& result) {
    text = result;
    loop.quit();
  });
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  loop.exec();
  return text;
}

// Runs a script of the test in the page's application world: the message's
// own scripts are off, this one looks at the page from outside.
inline QVariant Inspect(QWebEnginePage* page, const QString& script) {
  QVariant value;
  QEventLoop loop;
  page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& result) {
    value = result;
    loop.quit();
  });
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  loop.exec();
  return value;
}

// How many `type` events (click, contextmenu...) `target`, a script's
// expression for a window or document of the page, has dispatched since
// this was first asked about them. The count is kept from the application
// world, as the message's own scripts are off. The page sends the program
// what an event asks for (a navigation, a window, a menu) before it answers
// a later script, so once the count has grown, that request has reached the
// program.
inline int PageEventCount(QWebEnginePage* page, const QString& type,
                          const QString& target = "window") {
  QString key = type + ' ' + target;
  key.replace('\\', "\\\\").replace('\'', "\\'");
  return Inspect(page, QString("((target, key, type) => {"
                               "  const counts = window.vxTestEvents ||= {};"
                               "  if (!(key in counts)) {"
                               "    counts[key] = 0;"
                               "    target.addEventListener(type, () => ++counts[key], true);"
                               "  }"
                               "  return counts[key];"
                               "})(%1, '%2', '%3')")
                           .arg(target, key, type))
      .toInt();
}

// Answers the modal dialogs that come up, in order, one handler each.
class DialogAnswers : public QObject {
 public:
  using Handler = std::function<void(QWidget* dialog)>;

  explicit DialogAnswers(std::deque<Handler> handlers) : handlers_(std::move(handlers)) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || modal == last_ || handlers_.empty()) return;
      last_ = modal;
      Handler next = std::move(handlers_.front());
      handlers_.pop_front();
      next(modal);
    });
    timer_.start(20);
  }
  // Handlers that never found their dialog.
  size_t Unused() const { return handlers_.size(); }

 private:
  std::deque<Handler> handlers_;
  QPointer<QWidget> last_;
  QTimer timer_;
};

// What a label shows, as a person reads it (a rich text label's markup and
// escapes removed); "<none>" for a label that is not there or not shown.
inline QString ShownText(const QLabel* label) {
  if (label == nullptr || !label->isVisibleTo(label->window())) return "<none>";
  return label->textFormat() == Qt::PlainText
             ? label->text()
             : QTextDocumentFragment::fromHtml(label->text()).toPlainText();
}

// Writes `bytes` to `path`, making its folder first.
inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Shows `window` and opens `file` in it; true once its document has loaded.
inline bool ShowAndOpen(MainWindow& window, const QString& file) {
  QSignalSpy loaded(window.view(), &MessageView::documentLoaded);
  window.show();
  window.openFile(file.toStdString());
  return WaitForDocument(loaded);
}

// Saves a picture of a widget when VELLOX_SHOTS names a folder.
inline void Shoot(QWidget* widget, const QString& name) {
  if (qEnvironmentVariableIsSet("VELLOX_SHOTS"))
    widget->grab().save(qEnvironmentVariable("VELLOX_SHOTS") + '/' + name + ".png");
}

// Fresh state for each window, as the start-up would make it.
inline ViewerState NewState(bool linksDisabled = true) {
  ViewerState state;
  state.WorkRoot = UserWorkRoot();
  state.LinksDisabled = linksDisabled;
  return state;
}

}  // namespace vellox::testing

// main() of a window test: the scheme must be known before the application.
#define VELLOX_UI_TEST_MAIN(TestClass)                          \
  int main(int argc, char** argv) {                             \
    vellox::testing::UiTestEnvironment environment;             \
    vellox::testing::gEnvironment = &environment;               \
    vellox::registerMessageScheme();                            \
    QApplication app(argc, argv);                               \
    TestClass test;                                             \
    return QTest::qExec(&test, argc, argv);                     \
  }
