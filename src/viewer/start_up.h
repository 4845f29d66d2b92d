#pragma once
// Start-up without a window: what the viewer decides before anything is shown.

#include <string>
#include <vector>

#include "viewer/viewer_state.h"

namespace vellox {

// The running program's file ("" when it cannot be told).
std::string ProgramPath();

// Reads the reminder flag, locates and reads the settings file, and reads the
// command line (`args` without the program name) into a fresh state.
ViewerState StartUp(const std::vector<std::string>& args, const std::string& programPath);

// Exit statuses of a batch run.
inline constexpr int kExitRecordWritten = 0;
inline constexpr int kExitMessageNotOpened = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitCsvNotWritten = 3;
inline constexpr int kExitRecordWithFailures = 4;  // some attachments or the log failed

// Runs the batch for a state whose Batch is set, removes the work folder,
// and returns the exit status. Whatever failed (the open, an attachment
// move, the log) is also told on stderr with the system's error text.
int RunBatch(ViewerState& state);

}  // namespace vellox
