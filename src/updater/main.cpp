// update: checks for a newer published version of the program beside it and
// installs it. The viewer starts it with its process id and the file it
// shows: update PID [FILE].

#include <QApplication>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/build_version.h"
#include "updater/quit_on_signal.h"
#include "updater/update_texts.h"
#include "updater/update_window.h"

namespace {

constexpr const char* kUsage =
    "usage: update [VIEWER_PID [FILE]]\n"
    "       update --help | --version\n"
    "\n"
    "Shows whether a newer version of the program beside it is published, and\n"
    "installs it on request (settings: update.ini beside it). VIEWER_PID is the\n"
    "viewer that started it: asked to close before the install, it is started\n"
    "again afterwards with FILE, the message it was showing.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "  --version      print the version and exit\n"
    "\n"
    "The updater is a window: without a display (DISPLAY and WAYLAND_DISPLAY are\n"
    "not set) it says so and exits with status 2.\n";

// A missing, non-numeric or non-positive argument means "not started by the viewer".
pid_t ViewerPid(int argc, char** argv) {
  if (argc < 2) return 0;
  long value = 0;
  const char* end = argv[1] + std::strlen(argv[1]);
  const auto [stop, error] = std::from_chars(argv[1], end, value);
  if (error != std::errc() || stop != end || value <= 1 || value > INT32_MAX) return 0;
  return static_cast<pid_t>(value);
}

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("update %s\n", vellox::kBuildProductVersion);
    return 0;
  }
  // Qt would abort without a display; the updater is nothing but its window.
  if (!HasDisplay()) {
    std::fputs("update: no display (DISPLAY and WAYLAND_DISPLAY are not set): the updater needs a window\n",
               stderr);
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Update"));
  const vellox::QuitOnSignal quitOnSignal;
  const std::string updaterFile = QCoreApplication::applicationFilePath().toStdString();
  vellox::texts::LoadTextsFor(updaterFile);
  vellox::UpdateWindow window({updaterFile, ViewerPid(argc, argv), argc > 2 ? std::string(argv[2]) : std::string()});
  window.show();
  return QApplication::exec();
}
