#!/bin/sh
# Installs the build tree into a fresh prefix, as a package would, and checks
# what a desktop needs to offer Vellox for .eml files: the programs, the
# language files, the desktop entry and the icon at every size.
# usage: check_install.sh BUILD_DIR
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() {
  echo "check_install: $*" >&2
  exit 1
}
present() {
  [ -f "$prefix/$1" ] || fail "not installed: $1"
}

present bin/vellox
present bin/vellox-window
# A system copy is updated by the package manager: no updater, and no program
# named `update` on the PATH.
[ ! -e "$prefix/bin/update" ] || fail "bin/update is installed"
present share/vellox/Lang/eng.lng
present share/vellox/Lang/fra.lng

entry=share/applications/vellox.desktop
present "$entry"
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (desktop-file-utils)"
desktop-file-validate "$prefix/$entry" || fail "$entry is not a valid desktop entry"
grep -qx 'MimeType=message/rfc822;application/vnd.ms-outlook;text/html;' "$prefix/$entry" || fail "$entry: no MimeType for .eml and .msg"
grep -qx 'Exec=vellox %f' "$prefix/$entry" || fail "$entry: Exec does not pass the file"
grep -qx 'Icon=vellox' "$prefix/$entry" || fail "$entry: no Icon=vellox"

present share/icons/hicolor/scalable/apps/vellox.svg
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/vellox.svg" || fail "the scalable icon is not SVG"
for size in 16 22 24 32 48 64 128 256; do
  png=share/icons/hicolor/${size}x${size}/apps/vellox.png
  present "$png"
  # The PNG signature, then the width and height of the IHDR chunk.
  signature=$(od -An -tx1 -N8 "$prefix/$png" | tr -d ' \n')
  [ "$signature" = 89504e470d0a1a0a ] || fail "$png is not a PNG file"
  set -- $(od -An -tu1 -j16 -N8 "$prefix/$png")
  width=$(( ($1 << 24) | ($2 << 16) | ($3 << 8) | $4 ))
  height=$(( ($5 << 24) | ($6 << 16) | ($7 << 8) | $8 ))
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$png is ${width}x${height}"
done
echo "check_install: programs, language files, desktop entry and icons installed"
