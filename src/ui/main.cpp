// vellox-window: the viewer's interactive runs. `vellox` starts it with its
// own path followed by its command line, once it has made sure that the run
// is not a batch export and that there is a display.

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
#include "ui/main_window.h"
#include "ui/message_scheme_handler.h"
#include "ui/termination_signal.h"
#include "viewer/start_up.h"

#ifdef VELLOX_FIRST_PAINT_PROBE
#include "ui/first_paint_probe.h"
#endif

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The browser engine refuses to start as root with its sandbox on, and
// aborts; say so plainly instead.
bool SandboxRefusesRoot() {
  return geteuid() == 0 && std::getenv("QTWEBENGINE_DISABLE_SANDBOX") == nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("vellox-window is started by vellox: run vellox MESSAGE\n", stderr);
    return vellox::kExitUsage;
  }
  if (SandboxRefusesRoot()) {
    std::fputs("vellox: the message view does not run as root; run it as a user "
               "(or, knowingly, with QTWEBENGINE_DISABLE_SANDBOX=1)\n",
               stderr);
    return vellox::kExitUsage;
  }
  const std::string viewerPath = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  vellox::ViewerState state = vellox::StartUp(args, viewerPath);

  vellox::RegisterMessageScheme();
  // The engine lists its start-up switches at the info level; nobody reads that.
  QLoggingCategory::setFilterRules("qt.webenginecontext.info=false");
  // Qt sees only the program name: the message path is not one of its options.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);

  const vellox::InterfaceStrings strings =
      vellox::LoadLanguage(vellox::LanguageHome(FolderOf(viewerPath), VELLOX_INSTALLED_DATA),
                           state.Language, vellox::GetUserLanguageAbbrev());
  vellox::MainWindow window(state, strings);
  vellox::TerminationSignal termination;
  QObject::connect(&termination, &vellox::TerminationSignal::received, &window,
                   &QWidget::close);
#ifdef VELLOX_FIRST_PAINT_PROBE
  vellox::FirstPaintProbe probe(window);
#endif
  window.show();
  // The open waits until the window has been shown, as a queued call.
  QMetaObject::invokeMethod(
      &window, [&window, &state] { window.OpenFile(state.FileName); }, Qt::QueuedConnection);
  return app.exec();
}
