#!/usr/bin/env bash
# Window start-up: from starting vellox to the first paint of the message
# (the view's load end), for a typical message and a 5 MB HTML message, under
# Xvfb. Also compares the two ways the window could be started: vellox
# handing over to the vellox-window program (what ships) and a module loaded
# into vellox's own process. Not part of `make test`.
#   bench/window_start.sh [RUNS]     (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
build=build-window-bench
nice cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELLOX_BENCH=ON -DVELLOX_BENCH_DLOPEN=ON \
  -DVELLOX_TESTS=OFF >/dev/null
nice cmake --build "$build" -j "$(nproc)" --target vellox-window-probe vellox_window_module \
  vellox-dlopen >/dev/null
xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/window_start.py "$build/probe" "$runs"
