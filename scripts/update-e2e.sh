#!/usr/bin/env bash
# End-to-end run of the updater, as a user of a portable copy meets it:
#   - the portable archive of build/ (the installed version) is unpacked,
#   - a second build of the same sources under a higher version is published
#     on a local server (127.0.0.1, plain http allowed in update.ini), signed
#     with a key made by vellox-publish,
#   - the viewer is started from the portable folder, and the updater with the
#     viewer's process id and its message, as the viewer's update button starts it,
#   - the script presses "Mettre à jour" and then "Femer" on the keyboard.
# Run 1 must end with the new programs in place: the viewer's replaced once it
# has ended (so never kept as a backup), the running updater moved aside under
# its stamped backup name, and the viewer started again on the same message.
# Run 2 publishes the same release with one byte of the viewer changed after
# signing: nothing may change in the portable folder.
#
# Needs: a built build/ (make build), Xvfb, xdotool, ImageMagick (screenshots),
# python3. Usage: scripts/update-e2e.sh [WORK_FOLDER]   (default: build/e2e)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$root/build/e2e}
old_build=$root/build
new_build=$root/build-e2e-new
for tool in Xvfb xdotool import python3; do
  command -v "$tool" >/dev/null || { echo "update-e2e: $tool is missing" >&2; exit 2; }
done

old_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$old_build/CMakeCache.txt")
IFS=. read -r major minor patch <<<"$old_version"
new_version=$major.$minor.$((patch + 1))
echo "== installed version $old_version, published version $new_version"

# The newer build: same sources, another version number.
cmake -S "$root" -B "$new_build" -DCMAKE_BUILD_TYPE=Release -DVELLOX_TESTS=OFF \
  -DVELLOX_VERSION="$new_version" >/dev/null
cmake --build "$new_build" -j2 --target vellox vellox-window update >/dev/null
(cd "$old_build" && cpack -G TGZ >/dev/null)

rm -rf "$work" && mkdir -p "$work/www/files" "$work/shots"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
base=http://127.0.0.1:$port
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/www" >"$work/server.log" 2>&1 &
pids+=($!)

# The publisher's side: key, files, control file, signature.
publish=$old_build/vellox-publish
"$publish" keygen "$work/secret.key" >"$work/public.txt"
cp "$new_build/vellox" "$new_build/vellox-window" "$new_build/update" "$work/www/files/"
"$publish" control "$new_version.0" vellox "$base/files" \
  "$work/www/files/vellox" "$work/www/files/vellox-window" "$work/www/files/update" \
  >"$work/www/control.ini"
"$publish" sign "$work/secret.key" "$work/www/control.ini"
"$publish" verify "$(sed 's/^PublicKey=//' "$work/public.txt")" "$work/www/control.ini"

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
# The browser engine of the viewer's window has no sandbox as root.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1

# Every file of the folder with its digest, to compare before and after.
inventory() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }

checks=0  # control file checks seen in the server's log

# One run: returns after the updater closed. $1 names the run.
run_updater() {
  local name=$1 app=$work/$1/vellox-$old_version-portable/bin
  mkdir -p "$work/$name"
  tar xzf "$old_build/vellox-$old_version-portable.tar.gz" -C "$work/$name"
  cat >"$app/update.ini" <<EOF
[MiseAJour]
localversion=vellox
ControlFile=$base/control.ini
$(cat "$work/public.txt")
AllowHttp=1
EOF
  inventory "$app" >"$work/$name/before.txt"

  # The viewer. A build without a window exits at once: the old viewer is then
  # kept running from its file by a dump of a pipe nobody writes to.
  "$app/vellox" "$root/data/sample.eml" >/dev/null 2>&1 &
  viewer=$!
  sleep 1
  viewer_has_window=1
  if ! kill -0 "$viewer" 2>/dev/null; then
    viewer_has_window=0
    echo "   ($name) this viewer has no window: it runs as 'vellox --dump <fifo>'"
    mkfifo "$work/$name/fifo"
    "$app/vellox" --dump "$work/$name/fifo" >/dev/null 2>&1 &
    viewer=$!
  fi
  pids+=("$viewer")
  sleep 0.5
  echo "   ($name) viewer $viewer runs $(readlink "/proc/$viewer/exe")"

  "$app/update" "$viewer" "$root/data/sample.eml" >"$work/$name/update.log" 2>&1 &
  local updater=$!
  pids+=("$updater")
  # Each step waits for what shows it is done (a minute at most), not for a
  # fixed time: a busy machine only makes the run slower.
  local window=""
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^Mise à jour$' 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "update-e2e: no updater window" >&2; exit 1; }
  # The check is over once the signature was fetched (the server logs it).
  for _ in $(seq 300); do
    [ "$(grep -c 'GET /control.ini.sig' "$work/server.log")" -gt "$checks" ] && break
    sleep 0.2
  done
  checks=$(grep -c 'GET /control.ini.sig' "$work/server.log")
  sleep 1
  xdotool windowfocus --sync "$window"
  import -window root "$work/shots/$name-1-offered.png"
  xdotool windowfocus --sync "$window" key space   # "Mettre à jour" has the focus
  # The installation is over once the check that follows it was made, or an
  # error box shows (the check follows its answer).
  for _ in $(seq 300); do
    [ "$(grep -c 'GET /control.ini.sig' "$work/server.log")" -gt "$checks" ] && break
    [ -n "$(xdotool search --onlyvisible --name '^Update$' 2>/dev/null | head -1)" ] && break
    sleep 0.2
  done
  checks=$(grep -c 'GET /control.ini.sig' "$work/server.log")
  sleep 1
  import -window root "$work/shots/$name-2-after-install.png"
  # An error box, if any, is answered.
  for _ in 1 2; do
    if box=$(xdotool search --onlyvisible --name '^Update$' 2>/dev/null | head -1) && [ -n "$box" ]; then
      xdotool windowfocus --sync "$box" key Return
      sleep 1
      import -window root "$work/shots/$name-3-after-message.png"
    fi
  done
  # "Femer" sits in the bottom right corner.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --window "$window" $((WIDTH - 45)) $((HEIGHT - 20)) click 1
  for _ in $(seq 300); do kill -0 "$updater" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$updater" 2>/dev/null && { echo "update-e2e: the updater did not close" >&2; exit 1; }
  # The restarted viewer hands over to its window program.
  sleep 3
  import -window root "$work/shots/$name-4-after-close.png"
  inventory "$app" >"$work/$name/after.txt"
  echo "   ($name) viewer $viewer: $(kill -0 "$viewer" 2>/dev/null && echo still running || echo ended)"
  local restarted
  # A viewer with a window has handed over to vellox-window in its process.
  restarted=$(for p in /proc/[0-9]*; do
    case "$(readlink "$p/exe" 2>/dev/null)" in
      "$app/vellox" | "$app/vellox-window") basename "$p" ;;
    esac; done | tr '\n' ' ')
  echo "   ($name) processes running $app/vellox or vellox-window now: ${restarted:-none}"
  for p in $restarted; do pids+=("$p"); done
  restarted_viewers=$restarted
  echo "   ($name) folder: $(cd "$app" && ls | tr '\n' ' ')"
  echo "   ($name) vellox --version: $("$app/vellox" --version 2>&1 | head -1)"
}

echo "== run 1: signed newer build"
run_updater good
app=$work/good/vellox-$old_version-portable/bin
ok=1
"$app/vellox" --version | grep -q "$new_version" || { echo "FAIL: the viewer was not replaced"; ok=0; }
! ls "$app" | grep -Eq '^vellox(-window)?[0-9]{15}$' ||
  { echo "FAIL: the viewer was moved aside: it was replaced before its process ended"; ok=0; }
ls "$app" | grep -Eq '^update[0-9]{15}$' || { echo "FAIL: no stamped backup of the running updater"; ok=0; }
if [ "$viewer_has_window" = 1 ]; then
  [ -n "$restarted_viewers" ] || {
    echo "FAIL: the new viewer was not started again (its output, and the updater's:)"
    sed 's/^/     /' "$work/good/update.log"
    ok=0
  }
  for p in $restarted_viewers; do
    tr '\0' '\n' <"/proc/$p/cmdline" | grep -qx "$root/data/sample.eml" ||
      { echo "FAIL: the new viewer $p did not reopen $root/data/sample.eml"; ok=0; }
  done
else
  echo "   (good) not checked: a viewer without a window cannot stay running after its restart"
fi

echo "== run 2: one byte of the published viewer changed after signing"
python3 - "$work/www/files/vellox" <<'EOF'
import sys
with open(sys.argv[1], "r+b") as f:
    f.seek(4096)
    byte = f.read(1)[0]
    f.seek(4096)
    f.write(bytes([byte ^ 0xFF]))
EOF
run_updater tampered
if diff -q "$work/tampered/before.txt" "$work/tampered/after.txt" >/dev/null; then
  echo "   (tampered) the portable folder is unchanged"
else
  echo "FAIL: the tampered release changed the portable folder"; ok=0
  diff "$work/tampered/before.txt" "$work/tampered/after.txt" || true
fi
echo "== screenshots in $work/shots"
[ "$ok" = 1 ] && echo "== update-e2e: PASS" || { echo "== update-e2e: FAIL"; exit 1; }
