#pragma once
// The viewer that started the updater, known by its process id.

#include <sys/types.h>

#include <string>

#include "shared/unique_fd.h"

namespace vellox {

// True when `pid` is a running process whose program is the file at
// `programPath`, or the window program "<programPath>-window" that the
// viewer hands its interactive runs to (the same file, not merely the same
// name).
bool IsProcessOfProgram(pid_t pid, const std::string& programPath);

// A process asked to close, followed until it has ended.
class ClosingProcess {
 public:
  ClosingProcess() = default;
  // Asks `pid` to close (SIGTERM), only when it runs `programPath`, so that a
  // stale or reused id never reaches another program.
  ClosingProcess(pid_t pid, const std::string& programPath);

  bool Asked() const { return asked_; }
  // True once every thread of the process has exited: its program file is
  // then free to be replaced. The process's id alone cannot tell that: its
  // /proc entry loses the program as soon as the first thread exits, while
  // the others still hold the file.
  bool Ended() const;

 private:
  pid_t pid_ = 0;
  std::string programPath_;
  UniqueFd handle_;  // pidfd of the process
  bool asked_ = false;
};

}  // namespace vellox
