#include "updater/program_process.h"

#include <signal.h>
#include <sys/stat.h>

namespace vellox {

namespace {

bool RunsFile(const struct stat& running, const std::string& path) {
  struct stat program {};
  return stat(path.c_str(), &program) == 0 && running.st_dev == program.st_dev &&
         running.st_ino == program.st_ino;
}

}  // namespace

bool IsProcessOfProgram(pid_t pid, const std::string& programPath) {
  if (pid <= 1 || programPath.empty()) return false;
  struct stat running {};
  // stat follows /proc/<pid>/exe to the very file the process runs.
  const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
  if (stat(exe.c_str(), &running) != 0) return false;
  // The viewer hands an interactive run over to "<program>-window" beside it,
  // in the same process: that process is the program's too.
  return RunsFile(running, programPath) || RunsFile(running, programPath + "-window");
}

bool AskProgramToClose(pid_t pid, const std::string& programPath) {
  return IsProcessOfProgram(pid, programPath) && kill(pid, SIGTERM) == 0;
}

}  // namespace vellox
