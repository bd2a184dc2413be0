#!/usr/bin/env bash
# The Windows suite: cross-compiles core, storage, the Win32 back end and the
# executable's resources with MinGW-w64 into build-mingw/, type-checks the
# user interface for Windows (windows_ui_check.bash) and runs the tests
# under Wine, in a Wine prefix of their own inside that folder. Skipped, with
# a message, where MinGW-w64 or Wine is not installed.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD="$ROOT/build-mingw"
START=$SECONDS

skip() {
  echo "windows-wine: SKIPPED - the Wine suite was not run: $1"
  exit 0
}

[[ "${QUORVANE_WITH_WINE:-1}" == 0 ]] && skip "QUORVANE_WITH_WINE=0 leaves it out"
command -v x86_64-w64-mingw32-g++-posix >/dev/null || skip "x86_64-w64-mingw32-g++-posix (g++-mingw-w64-x86-64-posix) is not installed"
command -v x86_64-w64-mingw32-windres >/dev/null || skip "x86_64-w64-mingw32-windres (binutils-mingw-w64-x86-64) is not installed"
[[ -f /usr/src/googletest/CMakeLists.txt ]] || skip "the GoogleTest sources (googletest) are not installed"
# Debian's wine64 package puts its loader outside PATH; the wine script finds it.
WINE=$(command -v wine64 || true)
[[ -z "$WINE" && -x /usr/lib/wine/wine64 ]] && WINE=/usr/lib/wine/wine64
[[ -z "$WINE" ]] && WINE=$(command -v wine || true)
[[ -n "$WINE" ]] || skip "wine64 is not installed"
WINESERVER=$(command -v wineserver || true)
[[ -z "$WINESERVER" && -x /usr/lib/wine/wineserver64 ]] && WINESERVER=/usr/lib/wine/wineserver64
[[ -n "$WINESERVER" ]] || skip "wineserver is not installed"

# No build type: no optimisation and no debug information, the quickest
# build and link of a statically linked test program.
cmake --no-warn-unused-cli -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-posix.cmake" \
  -DCMAKE_BUILD_TYPE= -DQUORVANE_BUILD_UI=OFF -DQUORVANE_BUILD_TESTS=ON >/dev/null
cmake --build "$BUILD" --target quorvane_windows_tests --parallel "$(nproc)"
# The user interface is not built for Windows here; it is type-checked.
source "$ROOT/scripts/test.d/windows_ui_check.bash"
windows_ui_check "$ROOT"
BUILT=$SECONDS

# No display, no Mono or Gecko installers, no debug chatter; the prefix is ours.
export WINEPREFIX="$BUILD/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINELOADER="$WINE"
unset DISPLAY WAYLAND_DISPLAY
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  echo "windows-wine: creating the Wine prefix (once)"
  rm -rf "$WINEPREFIX"
  timeout 240 "$WINE" wineboot --init >/dev/null 2>&1 || true
  # The registry reaches its files when the server ends.
  timeout 60 "$WINESERVER" -w || true
  [[ -f "$WINEPREFIX/system.reg" ]] || { echo "windows-wine: could not create the Wine prefix" >&2; exit 1; }
fi

status=0
# Run from the build folder; the tests use the prefix's temporary folder.
(cd "$BUILD" && timeout 180 "$WINE" tests/windows/quorvane_windows_tests.exe --gtest_brief=1) || status=$?
"$WINESERVER" -w || true
echo "windows-wine: build $((BUILT - START)) s, Wine $((SECONDS - BUILT)) s, exit status $status"
exit $status
