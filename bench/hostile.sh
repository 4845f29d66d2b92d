#!/usr/bin/env bash
# Batch export of hostile messages (bench/gen_hostile.py), one run each: wall
# and CPU (user + system) seconds and peak resident MiB, to show that the time
# grows linearly.
#   bench/hostile.sh [-b VELLOX] [-o OUT_ROOT] CASE SIZE [SIZE ...]
# CASE is folded (lines), same-name (parts) or long-line (MiB). The messages
# are written once into bench/data/hostile/.
set -euo pipefail
cd "$(dirname "$0")/.."
vellox=build/vellox
out_root=${TMPDIR:-/tmp}
while getopts "b:o:" opt; do
  case $opt in
    b) vellox=$OPTARG ;;
    o) out_root=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 2 ] || { sed -n '2,6p' "$0" >&2; exit 2; }
case_name=$1
shift
[ -x /usr/bin/time ] || { echo "GNU time missing: run bench/install-deps" >&2; exit 1; }
mkdir -p bench/data/hostile
work=$(mktemp -d "$out_root/vellox-hostile.XXXXXX")
trap 'rm -rf "$work"' EXIT
printf "%-10s %8s %9s %9s %9s %6s\n" case size wall_s cpu_s peak_MiB status
for size in "$@"; do
  msg=bench/data/hostile/${case_name}_$size.eml
  [ -f "$msg" ] || bench/gen_hostile.py "$case_name" "$size" "$msg"
  rm -rf "$work/pj" "$work/out.csv" "$work/log.txt"
  set +e
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$vellox" "$msg" "/exportCSV=$work/out.csv" \
    "/exportPJ=$work/pj" "/exportLOG=$work/log.txt" >/dev/null 2>"$work/err"
  status=$?
  set -e
  read -r seconds user system kib <"$work/time"
  printf "%-10s %8s %9s %9.2f %9.1f %6s\n" "$case_name" "$size" "$seconds" \
    "$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')" \
    "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" "$status"
done
