#!/usr/bin/env bash
# Installs what is missing, builds Quorvane and starts it. Where there is no
# display, it runs under Xvfb and says so.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
QUORVANE_WITH_WINE=0 "$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_BUILD_TESTS=OFF
EXE="$ROOT/build/ui/quorvane"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run: no display found; starting Quorvane under Xvfb (xvfb-run)"
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$EXE" "$@"
fi
exec "$EXE" "$@"
