#!/bin/sh
# The portable folder's launchers: with a library missing, the launcher names
# it and prints one apt-get line holding every package of the .deb's list;
# with the libraries there, it starts the program (with a note naming the
# packages still missing, except for a batch export).
# usage: check_portable_launcher.sh BUILD_DIR PROBE PROBE_WITH_MISSING_LIBRARY
set -u
build=$1 probe=$2 broken=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "check_portable_launcher: $*" >&2
  exit 1
}

# dpkg-query as the launcher calls it, answering from $INSTALLED.
mkdir "$work/stubs"
cat > "$work/stubs/dpkg-query" <<'STUB'
#!/bin/sh
# dpkg-query -W -f='${Package} ${Status}\n' PACKAGE...
status=0
for package; do
  case "$package" in -*) continue ;; esac
  case " $INSTALLED " in
    *" $package "*) echo "$package install ok installed" ;;
    *) echo "dpkg-query: no packages found matching $package" >&2; status=1 ;;
  esac
done
exit $status
STUB
chmod +x "$work/stubs/dpkg-query"
export PATH="$work/stubs:$PATH"

# The .deb's run-time dependencies, as cpack gets them.
depends=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_DEPENDS "\(.*\)")$/\1/p' "$build/CPackConfig.cmake" | tr -d ',')
[ -n "$depends" ] || fail "no CPACK_DEBIAN_PACKAGE_DEPENDS in $build/CPackConfig.cmake"

# A portable folder whose programs are the stand-ins.
folder() {  # folder NAME LAUNCHER PROGRAM_FILE PROGRAM...
  name=$1 launcher=$2 file=$3
  shift 3
  mkdir -p "$work/$name/bin"
  cp "$build/portable/$launcher" "$work/$name/$launcher"
  for program; do cp "$file" "$work/$name/bin/$program"; done
}
folder broken vellox "$broken" vellox vellox-window
folder good vellox "$probe" vellox vellox-window
folder updater update "$broken" update

# A library missing: status 127, the library named, one line on standard
# output that installs the whole list when nothing is installed.
out=$(INSTALLED="" "$work/broken/vellox" msg.eml 2>"$work/err")
status=$?
[ "$status" -eq 127 ] || fail "missing library: status $status"
grep -q "libraries are missing: liblauncher_hidden_probe.so" "$work/err" || fail "missing library not named: $(cat "$work/err")"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "more than one line on standard output: $out"
case "$out" in "apt-get install --no-install-recommends "*) ;; *) fail "not an apt-get line: $out" ;; esac
for package in $depends libqt6webenginewidgets6 libolecf1 libgpgme11; do
  case " $out " in *" $package "*) ;; *) fail "the line lacks $package: $out" ;; esac
done
case "$out" in *ran:*) fail "the program ran" ;; esac

# What is installed already is left out of the line.
out=$(INSTALLED="$depends libolecf1" "$work/broken/vellox" msg.eml 2>/dev/null)
case " $out " in *" libolecf1 "* | *" fonts-liberation2 "*) fail "installed packages in the line: $out" ;; esac
case " $out " in *" libqt6webenginewidgets6 "*) ;; *) fail "a missing package left out: $out" ;; esac

# The updater's own list: its signature library and Qt Network.
out=$(INSTALLED="" "$work/updater/update" 2>/dev/null)
for package in libsodium23 libqt6network6 ca-certificates; do
  case " $out " in *" $package "*) ;; *) fail "update's line lacks $package: $out" ;; esac
done

# Libraries there: the program starts with the arguments; a package missing
# gets a note, but not in a batch export.
out=$(INSTALLED="libqt6webenginewidgets6" "$work/good/vellox" "a message.eml" 2>"$work/err")
[ "$?" -eq 0 ] || fail "the program did not run: $out $(cat "$work/err")"
[ "$out" = "ran: a message.eml" ] || fail "arguments not passed on: $out"
grep -q "^apt-get install --no-install-recommends .*fonts-noto-color-emoji" "$work/err" ||
  fail "no note for the missing packages: $(cat "$work/err")"
out=$(INSTALLED="" "$work/good/vellox" m.eml /EXPORTcsv=out.csv 2>"$work/err")
[ "$out" = "ran: m.eml /EXPORTcsv=out.csv" ] || fail "batch run: $out"
[ ! -s "$work/err" ] || fail "a batch run got a note: $(cat "$work/err")"
echo "check_portable_launcher: missing libraries named with their apt-get line, programs started otherwise"
