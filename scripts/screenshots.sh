#!/usr/bin/env bash
# Saves a PNG of each window (the main one with a few clocks, each dialog)
# from an offscreen run into the folder given (default build-shots/).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-"$ROOT/build-shots"}
BUILD="$ROOT/build-test"
"$ROOT/scripts/build.sh" "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_BUILD_TESTS=ON >/dev/null
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
mkdir -p "$OUT"
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$SCRATCH" XDG_RUNTIME_DIR="$SCRATCH" \
  "$BUILD/tests/ui_tests" --screenshots="$(realpath "$OUT")" 2>/dev/null
ls "$OUT"/*.png
