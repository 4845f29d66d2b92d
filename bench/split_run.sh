#!/usr/bin/env bash
# Runs the README's recipe for a tree too large for one machine: GNU parallel
# hands each top-level folder (and each .eml lying at the top) to a machine,
# each job writes a CSV, an attachment folder and a log of its own, and the
# CSV files are joined in job order. Here the "machines" are the sshlogins
# given with -S (default ":", this machine), so the recipe is checked
# without an ssh server. Then the same tree goes through one run, and the
# joined file must hold the same records in the same order (the first seven
# fields; attachment names are decided per job folder), and every attachment
# a record names must be in its job's folder.
#   bench/split_run.sh [-S SSHLOGINS] [-b VELLOX] [TREE]     (default ../shared/corpus)
set -euo pipefail
cd "$(dirname "$0")/.."
logins=":"
vellox=$PWD/build/vellox
while getopts "S:b:" opt; do
  case $opt in
    S) logins=$OPTARG ;;
    b) vellox=$(realpath "$OPTARG") ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
tree=$(realpath "${1:-../shared/corpus}")
command -v parallel >/dev/null || { echo "GNU parallel missing: run bench/install-deps" >&2; exit 1; }
out=$(mktemp -d "${TMPDIR:-/tmp}/vellox-split.XXXXXX")
trap 'rm -rf "$out"' EXIT

# The recipe, as the README has it (vellox by its full path here).
cd "$tree"
find . -mindepth 1 -maxdepth 1 \( -type d -printf '%P/\n' -o -type f \( -iname '*.eml' -o -iname '*.msg' \) -printf '%P\n' \) |
  LC_ALL=C sort >"$out/jobs.txt"
# vellox exits 1 when some message could not be read: the job still counts.
parallel -S "$logins" --jobs 1 --halt never \
  "$vellox" "$tree/{}" "/exportCSV=$out/csv/{#}.csv" "/exportPJ=$out/pj/{#}" \
  "/exportLOG=$out/log/{#}.txt" 2>/dev/null <"$out/jobs.txt" || [ $? -le 101 ]
cd - >/dev/null
ls "$out/csv" | sort -n | sed "s|^|$out/csv/|" | xargs cat >"$out/all.csv"

# One run over the whole tree.
"$vellox" "$tree" "/exportCSV=$out/one.csv" "/exportPJ=$out/one-pj" "/exportLOG=$out/one.txt" \
  2>/dev/null || true

python3 - "$out" <<'EOF'
import csv, os, sys
csv.field_size_limit(sys.maxsize)
out = sys.argv[1]
def records(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.reader(f, delimiter=";"))
joined, whole = records(f"{out}/all.csv"), records(f"{out}/one.csv")
jobs = sorted(int(name[:-4]) for name in os.listdir(f"{out}/csv"))
missing = 0
for job in jobs:
    for record in records(f"{out}/csv/{job}.csv"):
        for name in filter(None, record[7].split(";")):
            missing += not os.path.isfile(f"{out}/pj/{job}/{name}")
same = [a[:7] for a in joined] == [b[:7] for b in whole]
print(f"jobs: {len(jobs)}  records joined: {len(joined)}  in one run: {len(whole)}  "
      f"same records in the same order: {'yes' if same else 'NO'}  attachments missing: {missing}")
sys.exit(0 if same and missing == 0 and joined else 1)
EOF
