#!/usr/bin/env bash
# The same messages kept in three stores, exported by one folder run each:
# a folder of .eml files, a Maildir (cur/ and new/, names with flags) and a
# Thunderbird-style tree (mbox files without extension, .msf beside them,
# subfolders in .sbd); then one thread against GMime reading and extracting
# the .eml files in one process, and the cost of the JSON Lines export.
#
#   bench/stores_batch.sh [-r ROUNDS] [-d DISK_FOLDER] [-b VELLOX] [FOLDER...]
#
# FOLDERs default to ../shared/corpus and ../shared/corpus2. The stores are
# built from their .eml files at each run under DISK_FOLDER (default
# /var/tmp) and removed at the end: nothing is kept. Every run of ours is
# /threads=1. Times are wall seconds, the fastest and the median of ROUNDS
# (default 5); x_eml is a median divided by the .eml folder's, x_gmime by
# GMime's; csv+json vs csv is the JSON Lines overhead.
set -euo pipefail
source "$(dirname "$0")/common.sh"
rounds=5
disk=/var/tmp
vellox=build/vellox
while getopts "r:d:b:" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    d) disk=$OPTARG ;;
    b) vellox=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || set -- "$BENCH_DIR/../../shared/corpus" "$BENCH_DIR/../../shared/corpus2"
vellox=$(realpath "$vellox")
[ -x "$GNU_TIME" ] || { echo "GNU time missing: run bench/install-deps" >&2; exit 1; }
make -s -C "$BENCH_DIR" build/gmime_extract >&2

work=$(mktemp -d "$disk/vellox-stores.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp"
"$PYTHON" "$BENCH_DIR/make_stores.py" "$work" "$@"
count=$(wc -l <"$work/list.txt")
echo "$count messages in $work/eml, $work/maildir, $work/thunderbird" >&2

# timed NAME COMMAND...: one run into fresh output folders; appends
# "wall_s exit_status records" to $work/NAME.runs.
timed() {
  local name=$1 start end status=0 records=0
  shift
  rm -rf "$work/out" "$work/tmp"/* && mkdir -p "$work/out"
  sync
  start=$(date +%s.%N)
  "$@" >/dev/null 2>"$work/err" </dev/null || status=$?
  end=$(date +%s.%N)
  [ -f "$work/out/o.csv" ] && records=$("$PYTHON" -c 'import csv,sys; csv.field_size_limit(sys.maxsize); print(sum(1 for _ in csv.reader(open(sys.argv[1], newline="", encoding="utf-8"), delimiter=";")))' "$work/out/o.csv")
  [ -f "$work/out/o.jsonl" ] && [ "$records" = 0 ] && records=$(wc -l <"$work/out/o.jsonl")
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }') $status $records" \
    >>"$work/$name.runs"
}

ours() {
  local store=$1
  shift
  env "TMPDIR=$work/tmp" "$vellox" "$work/$store" "/exportPJ=$work/out/pj" \
    "/exportLOG=$work/out/log.txt" /threads=1 "$@"
}
gmime=(sh -c '"$0" --list "$1" <"$2"' "$GMIME_PEER" "$work/out/gmime" "$work/list.txt")

for ((r = 1; r <= rounds; r++)); do
  echo "round $r/$rounds ..." >&2
  timed gmime "${gmime[@]}"
  timed eml ours eml "/exportCSV=$work/out/o.csv"
  timed maildir ours maildir "/exportCSV=$work/out/o.csv"
  timed thunderbird ours thunderbird "/exportCSV=$work/out/o.csv"
  timed eml+json ours eml "/exportCSV=$work/out/o.csv" "/exportJSON=$work/out/o.jsonl"
  timed json-only ours eml "/exportJSON=$work/out/o.jsonl"
done

# summary NAME: "min median exit_statuses records"
summary() {
  sort -g "$work/$1.runs" | awk '{ t[NR] = $1; s[$2] = 1; n[$3] = 1 }
    END { for (k in s) list = list (list == "" ? "" : ",") k
          for (k in n) recs = recs (recs == "" ? "" : ",") k
          printf "%.3f %.3f %s %s\n", t[1], t[int((NR + 1) / 2)], list, recs }'
}
read -r _ gmime_median _ _ < <(summary gmime)
read -r _ eml_median _ _ < <(summary eml)
format="%-12s %8s %9s %7s %8s %7s %8s\n"
printf "$format" run min_s median_s x_eml x_gmime status records
for name in gmime eml maildir thunderbird eml+json json-only; do
  read -r min median statuses records < <(summary "$name")
  printf "$format" "$name" "$min" "$median" "$(ratio "$median" "$eml_median")" \
    "$(ratio "$median" "$gmime_median")" "$statuses" "$records"
done
echo "messages: $count"
