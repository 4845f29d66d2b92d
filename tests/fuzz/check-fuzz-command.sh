#!/bin/sh
# The fuzzer command that `make fuzz` prints must name seed folders that
# exist and hold messages (the folders under build-fuzz/ are made by it).
set -eu
cd "$(dirname "$0")/../.."
command=$(make -s -n fuzz | grep -o 'fuzz_message [^"]*' | head -n 1)
[ -n "$command" ] || { echo "make fuzz prints no fuzzer command"; exit 1; }
seeds=0
for arg in $command; do
  case $arg in fuzz_message | -* | build-fuzz/*) continue ;; esac
  ls "$arg"/*.eml >/dev/null 2>&1 || { echo "seed folder $arg holds no message"; exit 1; }
  seeds=$((seeds + 1))
done
[ "$seeds" -gt 0 ] || { echo "no seed folder in: $command"; exit 1; }
