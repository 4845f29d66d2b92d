#!/usr/bin/env bash
# One process per message over the 1,000 typical messages: our batch command
# against the GMime and Python peers, time per process, and whether our last
# call costs more than our first (the CSV, folder and log grow all along).
#
#   bench/batch.sh [-n COUNT] [-o OUT_ROOT] 'OURS_CMD'
#
# OURS_CMD is a template run once per message. {msg} is the message, {outdir}
# a fresh folder for that message; {csv}, {pjdir} and {log} are one CSV file,
# one attachment folder and one log shared by every call of the run, e.g.
#   bench/batch.sh 'build/vellox {msg} /exportCSV={csv} /exportPJ={pjdir} /exportLOG={log}'
# Times are per process in milliseconds (wall, and CPU = user + system, from
# the shell's own timer); memory is the peak resident size in MiB of the
# first message's run, from GNU time.
set -euo pipefail
source "$(dirname "$0")/common.sh"

count=1000
out_root=$(default_out_root)
while getopts "n:o:" opt; do
  case $opt in
    n) count=$OPTARG ;;
    o) out_root=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 1 ] || { sed -n '2,15p' "$0" >&2; exit 2; }
ours_template=$1

prepare
work=$(mktemp -d "$out_root/vellox-batch.XXXXXX")
trap 'rm -rf "$work"' EXIT
mapfile -t messages < <(find "$DATA_DIR/typical" -name '*.eml' | sort | head -n "$count")

# run_all NAME TEMPLATE: one call per message; writes "wall_ms cpu_ms" lines
# to $work/NAME.times and the first message's peak memory to $work/NAME.mem.
run_all() {
  local name=$1 template=$2 i=0 msg
  local shared=$work/$name
  mkdir -p "$shared/pj" "$shared/out"
  : >"$work/$name.times"
  TIMEFORMAT='%3R %3U %3S'
  for msg in "${messages[@]}"; do
    expand "$template" msg "$msg" outdir "$shared/out/$i" \
      csv "$shared/export.csv" pjdir "$shared/pj" log "$shared/log.txt"
    if [ $i -eq 0 ]; then
      "$GNU_TIME" -f "%M" -o "$work/$name.mem" "${CMD[@]}" >/dev/null 2>&1 || true
      rm -rf "$shared/out/0" "$shared/pj" "$shared/export.csv" "$shared/log.txt"
      mkdir -p "$shared/pj"
    fi
    if ! { time "${CMD[@]}" >/dev/null 2>"$work/err"; } 2>>"$work/$name.raw"; then
      echo "  $name failed on $msg: $(tail -n 3 "$work/err")" >&2
      return 1
    fi
    i=$((i + 1))
  done
  awk '{ printf "%.3f %.3f\n", $1 * 1000, ($2 + $3) * 1000 }' "$work/$name.raw" >"$work/$name.times"
}

# summary NAME: "mean_wall median_wall mean_cpu total_s peak_MiB"
summary() {
  local name=$1 median
  median=$(cut -d' ' -f1 "$work/$name.times" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  awk -v median="$median" -v mem="$(cat "$work/$name.mem" 2>/dev/null || echo 0)" \
    '{ wall += $1; cpu += $2 } END { printf "%.2f %.2f %.2f %.2f %.1f\n", wall / NR, median, cpu / NR, wall / 1000, mem / 1024 }' \
    "$work/$name.times"
}

declare -A result
for tool in ours gmime python; do
  case $tool in
    ours) template=$ours_template ;;
    gmime) template="$(printf '%q' "$GMIME_PEER") {msg} {outdir}" ;;
    python) template="$(printf '%q %q' "$PYTHON" "$PY_PEER") {msg} {outdir}" ;;
  esac
  echo "running $tool over ${#messages[@]} messages ..." >&2
  if run_all "$tool" "$template"; then result[$tool]=$(summary "$tool"); else result[$tool]="- - - - -"; fi
done

format="%-8s %12s %14s %11s %9s %9s %9s\n"
printf "$format" tool mean_wall_ms median_wall_ms mean_cpu_ms total_s peak_MiB x_ours
read -r _ ours_median _ _ _ <<<"${result[ours]}"
for tool in ours gmime python; do
  read -r mean median cpu total mem <<<"${result[$tool]}"
  printf "$format" "$tool" "$mean" "$median" "$cpu" "$total" "$mem" "$(ratio "$ours_median" "$median")"
done
echo "x_ours: our median wall time divided by the tool's (below 1: we are faster)."

if [ -s "$work/ours.times" ]; then
  n=$(wc -l <"$work/ours.times")
  k=$((n < 50 ? n : 50))
  read -r first last head_mean tail_mean < <(awk -v n="$n" -v k="$k" '
    NR == 1 { first = $1 } NR == n { last = $1 }
    NR <= k { head += $1 } NR > n - k { tail += $1 }
    END { printf "%.2f %.2f %.2f %.2f\n", first, last, head / k, tail / k }' "$work/ours.times")
  echo "ours: call 1 ${first} ms, call $n ${last} ms; mean of the first $k ${head_mean} ms," \
    "of the last $k ${tail_mean} ms (last/first: $(ratio "$tail_mean" "$head_mean"))"
fi
