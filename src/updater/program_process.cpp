#include "updater/program_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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

ClosingProcess::ClosingProcess(pid_t pid, const std::string& programPath) : pid_(pid), programPath_(programPath) {
  if (pid <= 1) return;
  // The handle is taken before the check: it names the process that was
  // checked even if the id is reused afterwards.
  handle_.Reset(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  asked_ = IsProcessOfProgram(pid, programPath) && kill(pid, SIGTERM) == 0;
}

bool ClosingProcess::Ended() const {
  if (!asked_) return true;
  // A pidfd becomes readable when the whole process has exited. Kernels
  // without pidfd (before 5.3) fall back on the /proc check.
  if (!handle_.Valid()) return !IsProcessOfProgram(pid_, programPath_);
  pollfd ready{handle_.Get(), POLLIN, 0};
  return poll(&ready, 1, 0) > 0;
}

}  // namespace vellox
