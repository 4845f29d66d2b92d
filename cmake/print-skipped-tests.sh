#!/bin/sh
# Prints each test ctest skipped, with the reason its output gives: ctest
# counts skipped tests but does not say why. Reads the log of the last run.
# usage: print-skipped-tests.sh LastTest.log
log=${1:-Testing/Temporary/LastTest.log}
[ -r "$log" ] || exit 0
awk '
  /^[0-9]+\/[0-9]+ Testing: / { name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name); reason = ""; next_is_reason = 0; skipped = 0; next }
  # GoogleTest: "file:line: Skipped" and the reason on the next line.
  next_is_reason { if ($0 != "") reason = $0; next_is_reason = 0 }
  /: Skipped$/ { next_is_reason = 1 }
  # QtTest: "SKIP   : Class::test() reason".
  /^SKIP +: / { r = $0; sub(/^SKIP +: /, "", r); reason = r }
  /^Skip regular expression found in output|^Test Skipped\.?$|^Test Not Run/ { skipped = 1 }
  /^"[^"]*" end time: / {
    if (skipped) {
      count++
      lines[count] = "  " name ": " (reason == "" ? "(no reason given)" : reason)
    }
    skipped = 0
  }
  END {
    if (count == 0) exit
    print "Skipped tests (" count "):"
    for (i = 1; i <= count; i++) print lines[i]
  }
' "$log"
