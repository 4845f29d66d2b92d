# Shared by extract.sh and batch.sh: paths, peer preparation, command templates.
# shellcheck shell=bash

BENCH_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
DATA_DIR=${BENCH_DATA:-$BENCH_DIR/data}
GMIME_PEER=$BENCH_DIR/build/gmime_extract
PY_PEER=$BENCH_DIR/peers/py_extract.py
GNU_TIME=/usr/bin/time
# The interpreter itself, not a version manager's wrapper script in front of
# it: the wrapper's own start-up would be counted against the Python peer.
PYTHON=${PYTHON:-$(python3 -c 'import sys; print(sys.executable)')}

# Output folders live in memory when possible: writing thousands of small
# files to a slow disk would measure the disk, not the extraction.
default_out_root() {
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then echo /dev/shm; else echo "${TMPDIR:-/tmp}"; fi
}

prepare() {
  [ -x "$GNU_TIME" ] || { echo "GNU time missing: run bench/install-deps" >&2; exit 1; }
  make -s -C "$BENCH_DIR" build/gmime_extract >&2
  if [ ! -f "$DATA_DIR/typical/0999.eml" ] || [ ! -f "$DATA_DIR/cases/parts_10000.eml" ]; then
    echo "generating messages into $DATA_DIR ..." >&2
    "$PYTHON" "$BENCH_DIR/gen_messages.py" "$DATA_DIR"
  fi
}

# expand TEMPLATE KEY VALUE [KEY VALUE ...]: replaces each {KEY} with the
# shell-quoted VALUE and splits the result into the array CMD, the way the
# shell would split the command line (no shell runs the command itself).
expand() {
  local text=$1 quoted
  shift
  while [ $# -ge 2 ]; do
    quoted=$(printf '%q' "$2")
    text=${text//"{$1}"/"$quoted"}  # quoted: "&" in a path stays an "&"
    shift 2
  done
  eval "CMD=($text)"
}

# ratio A B: A/B with two decimals, "-" when either is missing.
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || a == "-" || b == "-" || b + 0 == 0) print "-"; else printf "%.2f", a / b }'
}
