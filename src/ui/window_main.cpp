#include "ui/window_main.h"

#include <unistd.h>

#include <QApplication>
#include <QLoggingCategory>
#include <QMetaObject>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "present/language_file.h"
#include "shared/user_language.h"
#include "ui/application_icon.h"
#include "ui/main_window.h"
#include "ui/message_scheme_handler.h"
#include "ui/opener_placement.h"
#include "ui/termination_signal.h"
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

  const std::string programFolder = folderOf(viewerPath);
  const std::string languageHome =
      LanguageHome(programFolder, programFolder + "/" VELLOX_DATA_FROM_PROGRAM);
  const InterfaceStrings strings =
      LoadLanguage(languageHome, state.Language, GetUserLanguageAbbrev());
  MainWindow window(state, strings);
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
  // The open waits until the window has been shown, as a queued call.
  QMetaObject::invokeMethod(
      &window, [&window, &state] { window.openFile(state.FileName); }, Qt::QueuedConnection);
  return app.exec();
}

}  // namespace vellox
