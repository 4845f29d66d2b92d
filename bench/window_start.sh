#!/usr/bin/env bash
# What a person waits for when opening a message in the window: from the
# start of `vellox FILE` to the body's first words on the screen, beside
# Thunderbird opening the same file under the same Xvfb, for a typical HTML
# message, a 5 MB HTML message, a plain text and a forward
# (bench/window_start.py says how a run is timed). Builds that trace their
# start (VELLOX_TRACE_START) also give their timeline. Not part of `make test`.
#   bench/window_start.sh [-r RUNS] [-m MESSAGE]... [-b LABEL=VELLOX]... [-k DIR]
#     -r  runs per program and message (default 5; the median is printed)
#     -m  only this message ("typical", "5 MB HTML", "plain text", "forward")
#     -b  the builds to time side by side, each a vellox program with its
#         vellox-window beside it (default: this tree's Release build,
#         made in build-window-bench)
#     -k  keep the screen grabs of each program's last run in DIR
set -euo pipefail
cd "$(dirname "$0")/.."
runs=5
options=()
builds=()
while getopts r:m:b:k: opt; do
  case $opt in
    r) runs=$OPTARG ;;
    m) options+=(--only "$OPTARG") ;;
    b) builds+=("$OPTARG") ;;
    k) options+=(--keep "$OPTARG") ;;
    *) sed -n '2,16p' "$0" >&2; exit 2 ;;
  esac
done
for tool in xvfb-run xwd tesseract convert thunderbird; do
  command -v "$tool" >/dev/null || { echo "window_start.sh: $tool missing: run bench/install-deps" >&2; exit 1; }
done
if [ ${#builds[@]} -eq 0 ]; then
  build=build-window-bench
  nice cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELLOX_WINDOW=ON -DVELLOX_TESTS=OFF >/dev/null
  nice cmake --build "$build" -j2 --target vellox vellox-window >/dev/null
  builds=("vellox=$build/vellox")
fi
xvfb-run -a -s "-screen 0 1280x1024x24" python3 bench/window_start.py --runs "$runs" \
  "${options[@]}" "${builds[@]}"
