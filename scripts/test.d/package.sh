#!/usr/bin/env bash
# The Debian package: builds it (Release, in build-package/), checks its
# control fields and contents, runs lintian and the desktop-entry and
# AppStream validators on it, then unpacks it into a scratch root and runs
# the unpacked program there with the simulated machine: --version, and a
# counter that fires.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD="$ROOT/build-package"
START=$SECONDS
APP_ID=net.ostrevant.Quorvane

fail() {
  echo "package: FAIL: $*" >&2
  exit 1
}

# Built as Debian builds its packages: its compiler and linker flags,
# hardening included, and no build type of CMake's own.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
"$ROOT/scripts/build.sh" "$BUILD" -DCMAKE_BUILD_TYPE=None -DQUORVANE_BUILD_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
rm -f "$BUILD"/*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null) || fail "cpack -G DEB failed"
DEBS=("$BUILD"/*.deb)
DEB=${DEBS[0]}
[[ -f "$DEB" ]] || fail "cpack made no package"
echo "package: built $(basename "$DEB")"

# Control fields.
field() { dpkg-deb -f "$DEB" "$1"; }
[[ $(field Package) == quorvane ]] || fail "Package is '$(field Package)'"
VERSION=$(field Version)
[[ -n "$VERSION" ]] || fail "no Version"
[[ $(field Depends) == *libqt6widgets6* && $(field Depends) == *libc6* && $(field Depends) == *libqt6svg6* ]] ||
  fail "Depends lacks the libraries found by shlibdeps: $(field Depends)"
[[ -n $(field Maintainer) && -n $(field Description) ]] || fail "Maintainer or Description missing"

# Contents.
dpkg-deb -c "$DEB" | awk '{print $NF}' | sed 's|^\./|/|' >"$BUILD/contents.txt"
expected=(
  /usr/bin/quorvane
  /usr/share/applications/$APP_ID.desktop
  /usr/share/metainfo/$APP_ID.metainfo.xml
  /usr/share/man/man1/quorvane.1.gz
  /usr/share/doc/quorvane/copyright
  /usr/share/doc/quorvane/changelog.gz
  /usr/share/icons/hicolor/scalable/apps/$APP_ID.svg
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png")
done
for path in "${expected[@]}"; do
  grep -qxF "$path" "$BUILD/contents.txt" || fail "$path is not in the package"
done
# Nothing outside the usual places, and no leftovers of a build folder.
if grep -vE '^/(usr/?|usr/(bin|share)(/.*)?)$' "$BUILD/contents.txt" | grep -q .; then
  fail "unexpected files: $(grep -vE '^/(usr/?|usr/(bin|share)(/.*)?)$' "$BUILD/contents.txt" | tr '\n' ' ')"
fi

# lintian, as a Debian maintainer would run it; any error fails.
lintian --fail-on error "$DEB" >"$BUILD/lintian.txt" 2>&1 || status=$?
grep -v "^running with root privileges" "$BUILD/lintian.txt" || true
[[ ${status:-0} == 0 ]] || fail "lintian reported errors"

SCRATCH=$(mktemp -d)
PID=
cleanup() {
  [[ -n "$PID" ]] && kill "$PID" 2>/dev/null || true
  rm -rf "$SCRATCH"
}
trap cleanup EXIT
UNPACKED="$SCRATCH/root"
dpkg-deb -x "$DEB" "$UNPACKED"

desktop-file-validate "$UNPACKED/usr/share/applications/$APP_ID.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$UNPACKED/usr/share/metainfo/$APP_ID.metainfo.xml" >"$SCRATCH/appstream.txt" 2>&1 ||
  { cat "$SCRATCH/appstream.txt" >&2; fail "appstreamcli validate"; }
for size in 16 48 256; do
  file "$UNPACKED/usr/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png" | grep -q "PNG image data, $size x $size" ||
    fail "the ${size}x${size} icon is not a PNG of that size"
done

# The unpacked program, headless, with private user folders and the
# simulated machine.
EXE="$UNPACKED/usr/bin/quorvane"
SIM="$SCRATCH/sim"
mkdir -p "$SIM" "$SCRATCH/runtime" "$SCRATCH/config" "$SCRATCH/data"
chmod 700 "$SCRATCH/runtime"
export QUORVANE_PLATFORM=simulated QUORVANE_SIM_DIR="$SIM"
export XDG_RUNTIME_DIR="$SCRATCH/runtime" XDG_CONFIG_HOME="$SCRATCH/config" XDG_DATA_HOME="$SCRATCH/data"
export HOME="$SCRATCH"
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$SCRATCH/no-system-bus"
: >"$SIM/calls.log"

out=$(env -u QT_QPA_PLATFORM "$EXE" --version) || fail "--version ended with $?"
[[ "$out" == "Quorvane ${VERSION%%-*}" ]] || fail "--version printed '$out', the package is $VERSION"

# A 3-second counter, in the simulated machine's folder, where a simulated
# run keeps its clocks.
bom=$'\xef\xbb\xbf'
printf '%s%s' "$bom" $'3,"Count timer<P align=""center""></P>",00:00:03,"package",5,14,1,Lock,00:00:03,2026-12-15 04:00:00,0\r\n' \
  >"$SIM/operations.list"
"$EXE" /auto >"$SCRATCH/stdout" 2>"$SCRATCH/stderr" &
PID=$!
for ((i = 0; i < 150; i++)); do
  grep -qxF lock "$SIM/calls.log" && break
  kill -0 "$PID" 2>/dev/null || break
  sleep 0.1
done
grep -qxF lock "$SIM/calls.log" || {
  cat "$SIM/calls.log" "$SCRATCH/stderr" >&2
  fail "the counter did not fire in the unpacked program"
}
kill -TERM "$PID"
RC=0
wait "$PID" || RC=$?
PID=
[[ $RC == 0 ]] || fail "the unpacked program ended with $RC"
echo "package: $(basename "$DEB") checked in $((SECONDS - START)) s"
