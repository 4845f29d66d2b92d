// vellox-window: the viewer's interactive runs. `vellox` starts it with its
// own path followed by its command line, once it has made sure that the run
// is not a batch export and that there is a display.

#include "ui/window_main.h"

int main(int argc, char** argv) { return vellox::runWindow(argc, argv); }
