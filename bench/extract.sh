#!/usr/bin/env bash
# Times one extraction per generated stress case: ours against the GMime and
# Python peers, each the best of several runs, with peak memory.
#
#   bench/extract.sh [-r RUNS] [-o OUT_ROOT] 'OURS_CMD'
#
# OURS_CMD is a template; {msg} becomes the message file and {outdir} a fresh,
# not yet existing folder for what it extracts, e.g.
#   bench/extract.sh 'build/vellox --extract-bench {msg} {outdir}'
# Time is wall-clock seconds (the minimum of RUNS, default 3); memory is the
# peak resident size in MiB of that same run, from GNU time. "files" counts
# what each program wrote (ours/GMime/Python), to show they did the same work.
set -euo pipefail
source "$(dirname "$0")/common.sh"

runs=3
out_root=$(default_out_root)
while getopts "r:o:" opt; do
  case $opt in
    r) runs=$OPTARG ;;
    o) out_root=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 1 ] || { sed -n '2,13p' "$0" >&2; exit 2; }
ours_template=$1

prepare
work=$(mktemp -d "$out_root/vellox-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# measure TEMPLATE MESSAGE: prints "seconds MiB files" of the fastest run, or
# "- - -" when a run fails.
measure() {
  local template=$1 msg=$2 best="" best_mem="" files=0 i start end out
  for ((i = 0; i < runs; i++)); do
    out=$work/out
    rm -rf "$out"
    expand "$template" msg "$msg" outdir "$out"
    start=$EPOCHREALTIME
    if ! "$GNU_TIME" -f "%M" -o "$work/mem" "${CMD[@]}" >/dev/null 2>"$work/err"; then
      echo "  failed: ${CMD[*]}: $(tail -n 3 "$work/err")" >&2
      echo "- - -"
      return
    fi
    end=$EPOCHREALTIME
    local seconds
    seconds=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
    if [ -z "$best" ] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$seconds
      best_mem=$(awk '{ printf "%.1f", $1 / 1024 }' "$work/mem")
      files=$(find "$out" -type f 2>/dev/null | wc -l)
    fi
  done
  echo "$best $best_mem $files"
}

format="%-20s %8s %8s %8s %8s %8s %9s %9s %9s  %s\n"
printf "$format" case ours_s gmime_s py_s x_gmime x_py ours_MiB gmime_MiB py_MiB files
for msg in "$DATA_DIR"/cases/*.eml; do
  name=$(basename "$msg" .eml)
  read -r o_s o_m o_f < <(measure "$ours_template" "$msg")
  read -r g_s g_m g_f < <(measure "$(printf '%q' "$GMIME_PEER") {msg} {outdir}" "$msg")
  read -r p_s p_m p_f < <(measure "$(printf '%q %q' "$PYTHON" "$PY_PEER") {msg} {outdir}" "$msg")
  printf "$format" "$name" "$o_s" "$g_s" "$p_s" "$(ratio "$o_s" "$g_s")" "$(ratio "$o_s" "$p_s")" \
    "$o_m" "$g_m" "$p_m" "$o_f/$g_f/$p_f"
done
echo "x_gmime, x_py: our time divided by the peer's (below 1: we are faster)."
