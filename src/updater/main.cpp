// update: checks for a newer published version of the program beside it and
// installs it. Its one argument is the process id of the viewer that started it.

#include <QApplication>

#include <charconv>
#include <cstring>

#include "updater/quit_on_signal.h"
#include "updater/update_window.h"

namespace {

// A missing, non-numeric or non-positive argument means "not started by the viewer".
pid_t ViewerPid(int argc, char** argv) {
  if (argc < 2) return 0;
  long value = 0;
  const char* end = argv[1] + std::strlen(argv[1]);
  const auto [stop, error] = std::from_chars(argv[1], end, value);
  if (error != std::errc() || stop != end || value <= 1 || value > INT32_MAX) return 0;
  return static_cast<pid_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Update"));
  const vellox::QuitOnSignal quitOnSignal;
  vellox::UpdateWindow window({QCoreApplication::applicationFilePath().toStdString(), ViewerPid(argc, argv)});
  window.show();
  return QApplication::exec();
}
