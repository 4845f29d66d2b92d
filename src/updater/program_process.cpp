#include "updater/program_process.h"

#include <signal.h>
#include <sys/stat.h>

namespace vellox {

bool IsProcessOfProgram(pid_t pid, const std::string& programPath) {
  if (pid <= 1 || programPath.empty()) return false;
  struct stat running {};
  struct stat program {};
  // stat follows /proc/<pid>/exe to the very file the process runs.
  const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
  return stat(exe.c_str(), &running) == 0 && stat(programPath.c_str(), &program) == 0 &&
         running.st_dev == program.st_dev && running.st_ino == program.st_ino;
}

bool AskProgramToClose(pid_t pid, const std::string& programPath) {
  return IsProcessOfProgram(pid, programPath) && kill(pid, SIGTERM) == 0;
}

}  // namespace vellox
