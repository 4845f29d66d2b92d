#!/bin/sh
# Runs a command under its own Xvfb server on the first display of a range
# that is free: no X server holds it (no /tmp/.X<n>-lock, no socket) and no
# other test holds its lock file. The lock is held with flock for the whole
# run, so parallel tests and two test runs at once never pick the same
# display; an X server of the user's is passed by.
# usage: xvfb-in-range.sh FIRST-LAST [XVFB_RUN_OPTION...] -- COMMAND [ARG...]
set -eu
range=$1
shift
first=${range%-*}
last=${range#*-}
case "$first$last" in
  '' | *[!0-9]*) echo "xvfb-in-range: '$range' is not a display range FIRST-LAST" >&2; exit 2 ;;
esac
[ "$first" -le "$last" ] || { echo "xvfb-in-range: '$range': FIRST is above LAST" >&2; exit 2; }
options=
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  options="$options $(printf '%s' "$1" | sed "s/'/'\\\\''/g; s/^/'/; s/\$/'/")"
  shift
done
[ $# -gt 0 ] && shift
# In /tmp, beside the X servers' own lock files, whatever TMPDIR says; open
# to every user, as /tmp is.
lock_dir=/tmp/vellox-displays
(umask 0 && mkdir -p "$lock_dir" && chmod 1777 "$lock_dir") 2>/dev/null || true
n=$first
while [ "$n" -le "$last" ]; do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    # Descriptor 9 keeps the lock until xvfb-run and its Xvfb have ended.
    (umask 0 && : >>"$lock_dir/$n.lock") 2>/dev/null || true
    if { exec 9<"$lock_dir/$n.lock"; } 2>/dev/null && flock -n 9; then
      eval "exec xvfb-run -n $n $options \"\$@\""
    fi
    exec 9>&-
  fi
  n=$((n + 1))
done
echo "xvfb-in-range: no free display in $range (set VELLOX_TEST_DISPLAYS to a wider range)" >&2
exit 1
