#pragma once
// Start-up without a window: what the viewer decides before anything is shown.

#include <string>
#include <vector>

#include "viewer/exit_status.h"
#include "viewer/viewer_state.h"

namespace vellox {

// The running program's file ("" when it cannot be told).
std::string ProgramPath();

// Reads the reminder flag, locates and reads the settings file, and reads the
// command line (`args` without the program name) into a fresh state.
ViewerState StartUp(const std::vector<std::string>& args, const std::string& programPath);

// Runs the batch for a state whose Batch is set, removes the work folder,
// and returns the exit status. Whatever failed (the open, an attachment
// move, the log) is also told on stderr with the system's error text.
// FileName may name a folder, whose message files are exported, or an mbox
// file (by its name, or any file with Mbox set), whose messages are: each
// gets its record and its log account, and the run's status is the worst of
// theirs (see WorseStatus); standard error ends with the counts, and shows
// a progress line while the run goes on when it is a terminal.
int RunBatch(ViewerState& state);

}  // namespace vellox
