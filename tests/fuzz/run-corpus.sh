#!/usr/bin/env bash
# Loads every message under a folder with a sanitizer build of the reader and
# counts what happened: loaded, refused with a named error (by text), or a
# crash / sanitizer report (which is a fault to fix).
#   tests/fuzz/run-corpus.sh [FOLDER]      (default: ../shared/corpus)
set -euo pipefail
cd "$(dirname "$0")/../.."
folder=${1:-../shared/corpus}
build=build-asan

cmake -S . -B $build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLOX_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  >/dev/null
cmake --build $build -j "$(nproc)" --target vellox >/dev/null

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1
loaded=0 faults=0 total=0
declare -A refused
log=$(mktemp)
trap 'rm -f "$log"' EXIT
while IFS= read -r -d '' f; do
  total=$((total + 1))
  if timeout 60 $build/vellox --dump "$f" >/dev/null 2>"$log"; then
    if [ -s "$log" ]; then faults=$((faults + 1)); echo "FAULT (report) $f"; head -5 "$log"; continue; fi
    loaded=$((loaded + 1))
  else
    rc=$?
    if grep -qE 'Sanitizer|runtime error|LeakSanitizer' "$log" || [ $rc -gt 1 ]; then
      faults=$((faults + 1)); echo "FAULT (exit $rc) $f"; head -5 "$log"
    else
      msg=$(sed -e 's/^vellox: [^:]*: //' "$log" | head -1)
      refused["$msg"]=$(( ${refused["$msg"]:-0} + 1 ))
      echo "refused: $f: $msg"
    fi
  fi
done < <(find "$folder" -type f -name '*.eml' -print0 | sort -z)

echo
echo "messages: $total  loaded: $loaded  faults: $faults"
for m in "${!refused[@]}"; do echo "refused ${refused[$m]}x: $m"; done
[ $faults -eq 0 ]
