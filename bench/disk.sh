#!/usr/bin/env bash
# Batch export against GMime's extraction of the same message, both writing
# to the same disk (not to memory): wall seconds, the fastest and the median
# of RUNS runs, each into fresh output folders.
#   bench/disk.sh [-r RUNS] [-d DISK_FOLDER] [-b VELLOX]... MESSAGE...
# Every -b adds a vellox program to compare (default build/vellox). The work
# folders of our runs go to DISK_FOLDER too (TMPDIR), default /var/tmp.
set -euo pipefail
source "$(dirname "$0")/common.sh"
runs=5
disk=/var/tmp
programs=()
while getopts "r:d:b:" opt; do
  case $opt in
    r) runs=$OPTARG ;;
    d) disk=$OPTARG ;;
    b) programs+=("$OPTARG") ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { sed -n '2,7p' "$0" >&2; exit 2; }
[ ${#programs[@]} -gt 0 ] || programs=(build/vellox)
make -s -C "$BENCH_DIR" build/gmime_extract >&2
work=$(mktemp -d "$disk/vellox-disk.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp"

# timed NAME COMMAND...: runs the command RUNS times after clearing the
# output folder; prints "min median" wall seconds.
timed() {
  local name=$1 i start end
  shift
  : >"$work/$name.times"
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/out" "$work/pj" "$work/o.csv" "$work/log.txt"
    sync
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || { echo "$name failed" >&2; return 1; }
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }' >>"$work/$name.times"
  done
  sort -g "$work/$name.times" | awk '{ v[NR] = $1 } END { printf "%.3f %.3f\n", v[1], v[int((NR + 1) / 2)] }'
}

printf "%-22s %-28s %9s %9s %6s\n" message program min_s median_s files
for msg in "$@"; do
  for program in "${programs[@]}"; do
    read -r min median < <(TMPDIR=$work/tmp timed ours "$program" "$msg" "/exportCSV=$work/o.csv" \
      "/exportPJ=$work/pj" "/exportLOG=$work/log.txt")
    printf "%-22s %-28s %9s %9s %6s\n" "$(basename "$msg")" "$program" "$min" "$median" \
      "$(find "$work/pj" -type f 2>/dev/null | wc -l)"
  done
  read -r min median < <(timed gmime "$GMIME_PEER" "$msg" "$work/out")
  printf "%-22s %-28s %9s %9s %6s\n" "$(basename "$msg")" gmime "$min" "$median" \
    "$(find "$work/out" -type f | wc -l)"
done
