#!/usr/bin/env bash
# Peak memory and time of batch runs over many messages: a folder tree of
# COUNT message files (hard links to the 1,000 typical messages, 1,000 a
# folder) and an mbox file of the same COUNT messages, each with one thread
# and with all cores. The memory a run holds must not grow with COUNT.
#
#   bench/scale_batch.sh [-n COUNT] [-d DISK_FOLDER] [-b VELLOX]
#
# COUNT defaults to 100,000, DISK_FOLDER to /var/tmp (the tree, the mbox file
# of about 5 KB a message, the outputs and our work folders go there).
set -euo pipefail
source "$(dirname "$0")/common.sh"
count=100000
disk=/var/tmp
vellox=build/vellox
while getopts "n:d:b:" opt; do
  case $opt in
    n) count=$OPTARG ;;
    d) disk=$OPTARG ;;
    b) vellox=$OPTARG ;;
    *) exit 2 ;;
  esac
done
vellox=$(realpath "$vellox")
prepare
work=$(mktemp -d "$disk/vellox-scale.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp"

echo "writing $count messages as files and as one mbox file into $work ..." >&2
"$PYTHON" - "$DATA_DIR/typical" "$work" "$count" <<'EOF'
import os, re, sys
source, work, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
typical = sorted(os.listdir(source))
quote = re.compile(rb"^(>*From )", re.M)
with open(os.path.join(work, "all.mbox"), "wb") as mbox:
    for i in range(count):
        name = typical[i % len(typical)]
        folder = os.path.join(work, "tree", "%03d" % (i // 1000))
        os.makedirs(folder, exist_ok=True)
        os.link(os.path.join(source, name), os.path.join(folder, "%06d.eml" % i))
        with open(os.path.join(source, name), "rb") as f:
            body = quote.sub(rb">\1", f.read())
        mbox.write(b"From bench@example.org Tue Jun 11 10:00:00 2024\n" + body)
        mbox.write(b"\n" if body.endswith(b"\n") else b"\n\n")
EOF

# run NAME INPUT THREADS: "wall_s peak_MiB records status"
run() {
  local start end status=0
  rm -rf "$work/out" "$work/tmp"/* && mkdir -p "$work/out"
  start=$(date +%s.%N)
  TMPDIR=$work/tmp "$GNU_TIME" -f "%M" -o "$work/mem" "$vellox" "$2" "/exportCSV=$work/out/o.csv" \
    "/exportPJ=$work/out/pj" "/exportLOG=$work/out/log.txt" "/threads=$3" >/dev/null 2>&1 || status=$?
  end=$(date +%s.%N)
  local records
  records=$("$PYTHON" -c 'import csv,sys; csv.field_size_limit(sys.maxsize); print(sum(1 for _ in csv.reader(open(sys.argv[1], newline="", encoding="utf-8"), delimiter=";")))' "$work/out/o.csv")
  printf "%-14s %8s %7s %9.1f %9s %7s\n" "$1" "$3" \
    "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')" \
    "$(awk -v k="$(tail -n 1 "$work/mem")" 'BEGIN { print k / 1024 }')" "$records" "$status"
}

printf "%-14s %8s %7s %9s %9s %7s\n" input threads wall_s peak_MiB records status
for threads in 1 "$(nproc)"; do
  run "folder" "$work/tree" "$threads"
  run "mbox" "$work/all.mbox" "$threads"
done
echo "messages: $count"
