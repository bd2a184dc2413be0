#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
# QUORVANE_SANITIZE=1 builds with AddressSanitizer and UBSan.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/setup.sh"

SANITIZE=${QUORVANE_SANITIZE:-0}
BUILD="$ROOT/build-test"
[[ "$SANITIZE" == 1 ]] && BUILD="$ROOT/build-asan"
"$ROOT/scripts/build.sh" "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_BUILD_TESTS=ON \
  -DQUORVANE_SANITIZE=$([[ "$SANITIZE" == 1 ]] && echo ON || echo OFF)

# Headless, with the user's folders pointed at throw-away ones.
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
mkdir -p "$SCRATCH/runtime" "$SCRATCH/config"
chmod 700 "$SCRATCH/runtime"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$SCRATCH/runtime"
export XDG_CONFIG_HOME="$SCRATCH/config"
export HOME="$SCRATCH"
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
# The system bus must never be the real one in tests.
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$SCRATCH/no-system-bus"

if [[ "$SANITIZE" == 1 ]]; then
  export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
ctest --test-dir "$BUILD" --output-on-failure --parallel "$(nproc)" --timeout 300

for extra in "$ROOT"/scripts/test.d/*.sh; do
  [[ -e "$extra" ]] || continue
  echo "== $(basename "$extra")"
  bash "$extra"
done
echo "all tests passed"
