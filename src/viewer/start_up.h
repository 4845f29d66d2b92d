#pragma once
// Start-up without a window: what the viewer decides before anything is shown.

#include <string>
#include <vector>

#include "viewer/batch_run.h"
#include "viewer/exit_status.h"
#include "viewer/viewer_state.h"

namespace vellox {

// The running program's file ("" when it cannot be told).
std::string ProgramPath();

// Reads the reminder flag, locates and reads the settings file, and reads the
// command line (`args` without the program name) into a fresh state.
ViewerState StartUp(const std::vector<std::string>& args, const std::string& programPath);

// RunBatch is in viewer/batch_run.h.

}  // namespace vellox
