#pragma once
// Interactive runs happen in a second program, so that a batch run never
// loads the window libraries: `vellox` hands its command line over to it.

#include <string>
#include <vector>

namespace vellox {

// "vellox-window" beside the viewer (a build tree, a portable folder, the
// installed bin/ folder); "" when there is no such executable file.
std::string WindowProgramPath(const std::string& viewerPath);

// Whether there is a display to open a window on (DISPLAY or WAYLAND_DISPLAY).
bool DisplayAvailable();

// Replaces this process with the window program, giving it the viewer's
// path and then the viewer's arguments. Returns only when that fails, with
// errno telling why.
void ExecWindowProgram(const std::string& windowPath, const std::string& viewerPath,
                       const std::vector<std::string>& args);

}  // namespace vellox
