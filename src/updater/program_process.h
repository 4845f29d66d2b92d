#pragma once
// The viewer that started the updater, known by its process id.

#include <sys/types.h>

#include <string>

namespace vellox {

// True when `pid` is a running process whose program is the file at
// `programPath`, or the window program "<programPath>-window" that the
// viewer hands its interactive runs to (the same file, not merely the same
// name).
bool IsProcessOfProgram(pid_t pid, const std::string& programPath);

// Asks that process to close (SIGTERM), only after the check above, so that a
// stale or reused id never reaches another program. True when the request
// was sent.
bool AskProgramToClose(pid_t pid, const std::string& programPath);

}  // namespace vellox
