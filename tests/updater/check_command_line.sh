#!/bin/sh
# update on a command line: --help prints the usage, --version the version,
# and without a display it says so in one line and exits with status 2
# instead of aborting.
# usage: check_command_line.sh UPDATE_PROGRAM
set -u
update=$1
fail() {
  echo "check_command_line: $*" >&2
  exit 1
}

out=$("$update" --help 2>&1) || fail "--help exits with status $?"
case "$out" in usage:\ update*) ;; *) fail "--help prints: $out" ;; esac

# The version of the build, as the manual page and the package give it.
out=$("$update" --version 2>&1) || fail "--version exits with status $?"
printf '%s\n' "$out" | grep -Eqx 'update [0-9]+\.[0-9]+\.[0-9]+' || fail "--version prints: $out"

out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$update" 2>&1)
status=$?
[ "$status" -eq 2 ] || fail "without a display: status $status ($out)"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "without a display, more than one line: $out"
case "$out" in *"no display"*) ;; *) fail "without a display: $out" ;; esac
echo "check_command_line: --help and no display answered"
