/*
 * Hands an interactive run to vellox-window. WindowProgramPath looks for it in the viewer's own
 * folder, DisplayAvailable checks the environment for a display, and ExecWindowProgram replaces
 * the process with it.
 */
#include "viewer/window_program.h"

#include <unistd.h>

#include <cstdlib>

#include "viewer/start_trace.h"

namespace vellox {
namespace {

constexpr const char* kWindowProgram = "vellox-window";

bool IsExecutable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

}  // namespace

std::string WindowProgramPath(const std::string& viewerPath) {
  const size_t slash = viewerPath.rfind('/');
  // A path with no slash has no folder to look in, so it gives "" rather than a name searched for
  // elsewhere.
  if (slash == std::string::npos) return {};
  const std::string candidate = viewerPath.substr(0, slash + 1) + kWindowProgram;
  return IsExecutable(candidate) ? candidate : std::string();
}

bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

void ExecWindowProgram(const std::string& windowPath, const std::string& viewerPath,
                       const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(windowPath.c_str()));
  argv.push_back(const_cast<char*>(viewerPath.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  // execv needs the list to end with a null pointer.
  argv.push_back(nullptr);
  // This is traced before execv because nothing after a successful execv runs.
  TraceStart("hand-over to vellox-window");
  execv(windowPath.c_str(), argv.data());
}

}  // namespace vellox
