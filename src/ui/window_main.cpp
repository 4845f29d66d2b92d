#include "ui/window_main.h"

#include <unistd.h>

#include <time.h>

#include <QApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "present/language_file.h"
#include "shared/user_language.h"
#include "ui/application_icon.h"
#include "ui/main_window.h"
#include "ui/message_scheme_handler.h"
#include "ui/message_view.h"
#include "ui/opener_placement.h"
#include "ui/termination_signal.h"
#include "viewer/start_trace.h"
#include "viewer/start_up.h"

namespace vellox {
namespace {

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The browser engine refuses to start as root with its sandbox on, and
// aborts; say so plainly instead.
bool sandboxRefusesRoot() {
  return geteuid() == 0 && std::getenv("QTWEBENGINE_DISABLE_SANDBOX") == nullptr;
}

// The engine's first contentful paint of the page, on the monotonic clock
// (the page gives it in wall-clock milliseconds); asked again a little later
// while the engine has recorded none.
void traceFirstPaint(MessageView* view, int triesLeft) {
  view->page()->runJavaScript(
      "(function () { var e = performance.getEntriesByName('first-contentful-paint')[0];"
      " return e ? String(performance.timeOrigin + e.startTime) : ''; })()",
      QWebEngineScript::ApplicationWorld, [view, triesLeft](const QVariant& paint) {
        if (paint.toString().isEmpty()) {
          if (triesLeft > 0)
            QTimer::singleShot(20, view, [view, triesLeft] { traceFirstPaint(view, triesLeft - 1); });
          return;
        }
        timespec wall{};
        clock_gettime(CLOCK_REALTIME, &wall);
        const double wallMs = static_cast<double>(wall.tv_sec) * 1e3 + wall.tv_nsec / 1e6;
        const double agoMs = wallMs - paint.toString().toDouble();
        TraceStart("first contentful paint (engine)",
                   MonotonicNanoseconds() - static_cast<std::int64_t>(agoMs * 1e6));
      });
}

// The steps of the message view's first document, told on stderr.
void traceViewSteps(MainWindow& window) {
  MessageView* view = window.view();
  QObject::connect(view, &MessageView::documentRequested, view,
                   [] { TraceStart("message read, document built, load requested"); });
  QObject::connect(view->page(), &QWebEnginePage::renderProcessPidChanged, view,
                   [](qint64 pid) {
                     TraceStart("renderer process started, pid " + std::to_string(pid));
                   });
  QObject::connect(view->page(), &QWebEnginePage::loadingChanged, view,
                   [](const QWebEngineLoadingInfo& info) {
                     if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
                       TraceStart("load started");
                   });
  auto first = std::make_shared<bool>(true);
  QObject::connect(view, &MessageView::documentLoaded, view, [view, first](bool) {
    TraceStart("document loaded");
    if (std::exchange(*first, false)) traceFirstPaint(view, 100);
  });
}

}  // namespace

int runWindow(int argc, char** argv, const std::function<void(MainWindow&)>& prepare) {
  if (argc < 2) {
    std::fputs("vellox-window is started by vellox: run vellox MESSAGE\n", stderr);
    return kExitUsage;
  }
  if (sandboxRefusesRoot()) {
    std::fputs("vellox: the message view does not run as root; run it as a user "
               "(or, knowingly, with QTWEBENGINE_DISABLE_SANDBOX=1)\n",
               stderr);
    return kExitUsage;
  }
  TraceStart("main");
  // Read before any thread runs: it leaves the environment.
  const std::optional<QRect> opener = takeOpenerGeometry();
  const std::string viewerPath = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  ViewerState state = StartUp(args, viewerPath);

  registerMessageScheme();
  // The engine lists its start-up switches at the info level; nobody reads that.
  QLoggingCategory::setFilterRules("qt.webenginecontext.info=false");
  // Qt sees only the program name: the message path is not one of its options.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  // The desktop entry's name: the task bar finds its icon by the window's
  // class (X11) or application id (Wayland).
  QApplication::setApplicationName("vellox");
  QApplication::setDesktopFileName("vellox");
  QApplication app(qtArgc, qtArgv);
  QApplication::setWindowIcon(applicationIcon());
  TraceStart("Qt ready");

  const std::string programFolder = folderOf(viewerPath);
  const std::string languageHome =
      LanguageHome(programFolder, programFolder + "/" VELLOX_DATA_FROM_PROGRAM);
  const InterfaceStrings strings =
      LoadLanguage(languageHome, state.Language, GetUserLanguageAbbrev());
  TraceStart("language read");
  MainWindow window(state, strings);
  TraceStart("window built");
  if (StartTraced()) traceViewSteps(window);
  window.setLanguageHome(languageHome);
  // An attached message opened from another window: not exactly on top of it.
  if (opener) window.placeBeside(*opener);
  // The main window is hidden by then; the about window shows on its own.
  QObject::connect(&window, &MainWindow::aboutReminderDue, &window, &MainWindow::showAbout);
  // A signal ends the run whatever is open (the about window of an earlier
  // close included); the work folder goes with the window after exec().
  TerminationSignal termination;
  QObject::connect(&termination, &TerminationSignal::received, &window, [&window] {
    window.closeForTermination();
    QCoreApplication::quit();
  });
  if (prepare) prepare(window);
  window.show();
  TraceStart("window shown");
  // The open waits until the window has been shown, as a queued call.
  QMetaObject::invokeMethod(
      &window,
      [&window, &state] {
        TraceStart("open begins");
        window.openFile(state.FileName);
      },
      Qt::QueuedConnection);
  return app.exec();
}

}  // namespace vellox
