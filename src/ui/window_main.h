#pragma once
// The whole interactive run of vellox-window, from its command line to the
// end of the event loop.

#include <functional>

namespace vellox {

class MainWindow;

// argv: the window program, the viewer's path, then the viewer's arguments.
// `prepare` sees the main window before it is shown (benchmarks hook in
// there). Returns the exit status.
int runWindow(int argc, char** argv, const std::function<void(MainWindow&)>& prepare = {});

}  // namespace vellox
