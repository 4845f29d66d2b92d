// vellox-window as the start-up benchmark runs it (bench/window_start.sh):
// the real window program, quitting when the message is first painted.
#include "first_paint_probe.h"
#include "ui/window_main.h"

int main(int argc, char** argv) { return vellox::runWindow(argc, argv, vellox::QuitAtFirstPaint); }
