#!/usr/bin/env bash
# Runs the batch export once per message of a folder (default ../shared/corpus),
# all into one CSV, one attachment folder and one log, as users do; then checks
# that every call that exited 0 added exactly one CSV record and lists the
# messages refused, with their exit status and the log's reason.
#   bench/corpus_batch.sh [FOLDER] [VELLOX]
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-../shared/corpus}
vellox=${2:-build/vellox}
out=$(mktemp -d "${TMPDIR:-/tmp}/vellox-corpus.XXXXXX")
ok=0 refused=0 total=0
while IFS= read -r -d '' f; do
  total=$((total + 1))
  set +e
  "$vellox" "$f" "/exportCSV=$out/records.csv" "/exportPJ=$out/pj" "/exportLOG=$out/log.txt" \
    >/dev/null 2>"$out/stderr"
  rc=$?
  set -e
  if [ $rc -eq 0 ]; then ok=$((ok + 1)); continue; fi
  refused=$((refused + 1))
  echo "exit $rc: $f: $(tail -1 "$out/log.txt" | cut -f2-) $(head -1 "$out/stderr")"
  [ $rc -le 3 ] || echo "  ^ unexpected status (a crash?)"
done < <(find "$folder" -type f -name '*.eml' -print0 | sort -z)

records=$(python3 -c 'import csv,sys; csv.field_size_limit(sys.maxsize); print(sum(1 for _ in csv.reader(open(sys.argv[1], newline="", encoding="utf-8"), delimiter=";")))' "$out/records.csv")
echo "messages: $total  exported: $ok  refused: $refused  CSV records: $records"
echo "attachment copies: $(find "$out/pj" -type f | wc -l)   output: $out"
[ "$records" -eq "$ok" ]
