#!/usr/bin/env bash
# Exports every message under the given folders that carries winmail.dat
# (application/ms-tnef) with the batch program and shows, for each, the
# attachment names of its record and the defects its log names. Not a CI
# test: the folders are real mail that the repository does not hold.
#   tests/fuzz/run-tnef-corpus.sh [PROGRAM] FOLDER...
#   (PROGRAM defaults to build/vellox; a sanitizer build shows its reports)
set -euo pipefail
cd "$(dirname "$0")/../.."
program=build/vellox
if [ $# -gt 0 ] && [ -x "$1" ] && [ ! -d "$1" ]; then program=$1; shift; fi
[ $# -gt 0 ] || set -- ../shared/corpus ../shared/corpus2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
messages=0 faults=0
while IFS= read -r -d '' f; do
  grep -qi 'application/\(vnd\.\)\?ms-tnef' "$f" || continue
  messages=$((messages + 1))
  rm -rf "${out:?}"/*
  if ! timeout 60 "$program" "$f" "/exportCSV=$out/o.csv" "/exportPJ=$out/pj" \
      "/exportLOG=$out/l.txt" >/dev/null 2>"$out/err" || grep -qE 'Sanitizer|runtime error' "$out/err"; then
    faults=$((faults + 1))
    echo "FAULT $f"; head -5 "$out/err"
    continue
  fi
  names=$(python3 -c 'import csv,sys; r=list(csv.reader(open(sys.argv[1],encoding="utf-8"),delimiter=";")); print(r[0][7] if r else "")' "$out/o.csv")
  echo "$f: [$names]"
  grep -a 'anomalie' "$out/l.txt" | sed 's/^/    /' || true
done < <(find "$@" -type f -name '*.eml' -print0 | sort -z)
echo "$messages message(s) with winmail.dat, $faults fault(s)"
