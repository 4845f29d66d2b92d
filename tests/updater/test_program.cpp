// A stand-in for an installed program: it appends its process id to
// "started.log" beside its file, then waits to be ended, a minute at most.
// Asked to close (SIGTERM), it takes a moment, as a window closing does.

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <string>

[[gnu::used, gnu::section(".vellox_version")]] const char kVersionNote[] =
    "FileVersion=" TEST_PROGRAM_VERSION "\0ProductName=Vellox\0";

int main() {
  sigset_t terminate;
  sigemptyset(&terminate);
  sigaddset(&terminate, SIGTERM);
  sigprocmask(SIG_BLOCK, &terminate, nullptr);

  char self[PATH_MAX] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    std::string folder(self, static_cast<size_t>(length));
    folder.resize(folder.rfind('/') + 1);
    std::ofstream(folder + "started.log", std::ios::app) << getpid() << "\n";
  }
  const timespec minute{60, 0};
  if (sigtimedwait(&terminate, nullptr, &minute) == SIGTERM) usleep(300 * 1000);
  return 0;
}
