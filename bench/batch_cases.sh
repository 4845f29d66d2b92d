#!/usr/bin/env bash
# The batch export's hard cases against GMime, in one run, on disk: every
# program in turn for each round, so that a change of load hits them alike.
#
#   bench/batch_cases.sh [-r ROUNDS] [-n COUNT] [-d DISK] [-b VELLOX]...
#
# Cases: 50 MB of base64 attachments, a message of 328 attachments
# (../shared/corpus/php-mime-mail-parser/issue408.eml when present), a
# 20 MB quoted-printable HTML body, 10,000 parts; and "per process": COUNT
# typical messages (default 200), one process each. Every -b adds a vellox
# program (default build/vellox). GMime runs twice: as the peer writes
# alone (a flush, so an fsync, per file) and through its --list form, which
# writes without fsync as ours does. Prints the median wall seconds of
# ROUNDS (default 5) and each program's ratio to both GMime forms.
set -euo pipefail
source "$(dirname "$0")/common.sh"
rounds=5
count=200
disk=/var/tmp
programs=()
while getopts "r:n:d:b:" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    n) count=$OPTARG ;;
    d) disk=$OPTARG ;;
    b) programs+=("$OPTARG") ;;
    *) exit 2 ;;
  esac
done
[ ${#programs[@]} -gt 0 ] || programs=(build/vellox)
prepare
work=$(mktemp -d "$disk/vellox-cases.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp"

cases=("$DATA_DIR/cases/attachments_50mb.eml")
many=$BENCH_DIR/../../shared/corpus/php-mime-mail-parser/issue408.eml
[ -f "$many" ] && cases+=("$many")
cases+=("$DATA_DIR/cases/qp_html_20mb.eml" "$DATA_DIR/cases/parts_10000.eml")
mapfile -t typical < <(find "$DATA_DIR/typical" -name '*.eml' | sort | head -n "$count")

# run TOOL MESSAGE...: one timed call per message (one process each), into
# fresh output; prints the wall seconds of them all.
run() {
  local tool=$1 start end msg i=0
  shift
  rm -rf "$work/out" "$work/pj" "$work/o.csv" "$work/log.txt"
  mkdir -p "$work/out"
  sync
  start=$EPOCHREALTIME
  for msg in "$@"; do
    case $tool in
      gmime) "$GMIME_PEER" "$msg" "$work/out/$i" ;;
      gmime-list) echo "$msg" | "$GMIME_PEER" --list "$work/out/$i" ;;
      *) TMPDIR=$work/tmp "$tool" "$msg" "/exportCSV=$work/o.csv" "/exportPJ=$work/pj" \
           "/exportLOG=$work/log.txt" ;;
    esac >/dev/null 2>&1 || { echo "$tool failed on $msg" >&2; return 1; }
    i=$((i + 1))
  done
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}

tools=("${programs[@]}" gmime gmime-list)
names=()
for msg in "${cases[@]}"; do names+=("$(basename "$msg" .eml)"); done
names+=("per_process")
declare -A times
for ((r = 0; r < rounds; r++)); do
  echo "round $((r + 1))/$rounds ..." >&2
  for n in "${!names[@]}"; do
    for tool in "${tools[@]}"; do
      if [ "${names[$n]}" = per_process ]; then
        t=$(run "$tool" "${typical[@]}")
        t=$(awk -v t="$t" -v c="${#typical[@]}" 'BEGIN { printf "%.5f", t / c }')
      else
        t=$(run "$tool" "${cases[$n]}")
      fi
      times[$n,$tool]+="$t "
    done
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
printf "%-22s %-44s %10s %9s %12s\n" case program median_s x_gmime x_gmime_list
for n in "${!names[@]}"; do
  g=$(median <<<"${times[$n,gmime]}")
  gl=$(median <<<"${times[$n,gmime-list]}")
  for tool in "${tools[@]}"; do
    m=$(median <<<"${times[$n,$tool]}")
    printf "%-22s %-44s %10s %9s %12s\n" "${names[$n]}" "$tool" "$m" "$(ratio "$m" "$g")" "$(ratio "$m" "$gl")"
  done
done
echo "per_process: seconds per message over ${#typical[@]} typical messages, one process each."
