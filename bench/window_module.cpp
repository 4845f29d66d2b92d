// The window as a loadable module, for the other way of starting it that
// bench/window_start.sh measures: vellox-dlopen loads this file into its own
// process instead of handing over to a second program.
#include "first_paint_probe.h"
#include "ui/window_main.h"

extern "C" __attribute__((visibility("default"))) int vellox_window_main(int argc, char** argv) {
  return vellox::runWindow(argc, argv, vellox::QuitAtFirstPaint);
}
