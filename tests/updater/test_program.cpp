// A stand-in for an installed program: it appends its process id to
// "started.log" beside its file, then waits to be ended, a minute at most.

#include <limits.h>
#include <unistd.h>

#include <fstream>
#include <string>

[[gnu::used, gnu::section(".vellox_version")]] const char kVersionNote[] =
    "FileVersion=" TEST_PROGRAM_VERSION "\0ProductName=Vellox\0";

int main() {
  char self[PATH_MAX] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    std::string folder(self, static_cast<size_t>(length));
    folder.resize(folder.rfind('/') + 1);
    std::ofstream(folder + "started.log", std::ios::app) << getpid() << "\n";
  }
  sleep(60);
  return 0;
}
