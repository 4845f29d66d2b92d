#!/usr/bin/env bash
# One batch run over a whole folder against GMime reading and extracting the
# same messages in one process (`gmime_extract --list`, every part written to
# a file), side by side on the same disk, round after round; then a shell
# loop of one batch process per message, as scripts did before folder runs.
#
#   bench/folder_batch.sh [-r ROUNDS] [-d DISK_FOLDER] [-b VELLOX] [-j THREADS] [FOLDER...]
#
# FOLDERs default to ../shared/corpus and ../shared/corpus2; they are copied
# into one tree under DISK_FOLDER (default /var/tmp), which every run reads,
# and where every run writes (our work folders too: TMPDIR). Ours runs with
# /threads=1 and with /threads=THREADS (default: the number of cores). Times
# are wall seconds (the fastest and the median of ROUNDS, default 5), memory
# the largest peak resident size over the rounds (GNU time); x_gmime is our
# median divided by GMime's.
set -euo pipefail
source "$(dirname "$0")/common.sh"
rounds=5
disk=/var/tmp
vellox=build/vellox
threads=$(nproc)
while getopts "r:d:b:j:" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    d) disk=$OPTARG ;;
    b) vellox=$OPTARG ;;
    j) threads=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || set -- "$BENCH_DIR/../../shared/corpus" "$BENCH_DIR/../../shared/corpus2"
vellox=$(realpath "$vellox")
[ -x "$GNU_TIME" ] || { echo "GNU time missing: run bench/install-deps" >&2; exit 1; }
make -s -C "$BENCH_DIR" build/gmime_extract >&2

work=$(mktemp -d "$disk/vellox-folder.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/tmp"
n=0
for folder in "$@"; do
  n=$((n + 1))
  cp -r "$folder" "$work/in/$n-$(basename "$folder")"
done
find "$work/in" -type f -iname '*.eml' | LC_ALL=C sort >"$work/list.txt"
count=$(wc -l <"$work/list.txt")
echo "$count messages from $*, copied to $work/in" >&2

# timed NAME COMMAND...: one run into fresh output folders; appends
# "wall_s peak_KiB exit_status" to $work/NAME.runs. A run may refuse a few
# messages (GMime some that it cannot parse, ours none here): its time counts.
timed() {
  local name=$1 start end status=0
  shift
  rm -rf "$work/out" "$work/tmp"/* && mkdir -p "$work/out"
  sync
  start=$(date +%s.%N)
  "$GNU_TIME" -f "%M" -o "$work/mem" "$@" >/dev/null 2>"$work/err" </dev/null || status=$?
  end=$(date +%s.%N)
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }') $(tail -n 1 "$work/mem") $status" \
    >>"$work/$name.runs"
}

gmime=(sh -c '"$0" --list "$1" <"$2"' "$GMIME_PEER" "$work/out/gmime" "$work/list.txt")
ours=(env "TMPDIR=$work/tmp" "$vellox" "$work/in" "/exportCSV=$work/out/o.csv"
      "/exportPJ=$work/out/pj" "/exportLOG=$work/out/log.txt")

for ((r = 1; r <= rounds; r++)); do
  echo "round $r/$rounds ..." >&2
  timed gmime "${gmime[@]}"
  timed ours-1 "${ours[@]}" /threads=1
  records=$(python3 -c 'import csv,sys; csv.field_size_limit(sys.maxsize); print(sum(1 for _ in csv.reader(open(sys.argv[1], newline="", encoding="utf-8"), delimiter=";")))' "$work/out/o.csv")
  timed "ours-$threads" "${ours[@]}" "/threads=$threads"
done

echo "shell loop, one process per message ..." >&2
loop() {
  local msg
  while IFS= read -r msg; do
    TMPDIR=$work/tmp "$vellox" "$msg" "/exportCSV=$work/out/o.csv" "/exportPJ=$work/out/pj" \
      "/exportLOG=$work/out/log.txt" 2>/dev/null || true
  done <"$work/list.txt"
}
export -f loop
export work vellox
timed loop bash -c loop

# summary NAME: "min median peak_MiB exit_statuses"
summary() {
  sort -g "$work/$1.runs" | awk '{ t[NR] = $1; if ($2 > m) m = $2; s[$3] = 1 }
    END { for (k in s) list = list (list == "" ? "" : ",") k
          printf "%.3f %.3f %.1f %s\n", t[1], t[int((NR + 1) / 2)], m / 1024, list }'
}
read -r _ gmime_median _ < <(summary gmime)
format="%-14s %8s %9s %9s %8s %7s\n"
printf "$format" run min_s median_s peak_MiB x_gmime status
for name in gmime ours-1 "ours-$threads" loop; do
  read -r min median mem statuses < <(summary "$name")
  printf "$format" "$name" "$min" "$median" "$mem" "$(ratio "$median" "$gmime_median")" "$statuses"
done
read -r _ loop_median _ < <(summary loop)
read -r _ one_median _ < <(summary ours-1)
read -r _ all_median _ < <(summary "ours-$threads")
echo "messages: $count  records of our last run: $records  (loop: one run)"
echo "loop / ours-1: $(ratio "$loop_median" "$one_median")   loop / ours-$threads: $(ratio "$loop_median" "$all_median")"
