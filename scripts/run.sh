#!/usr/bin/env bash
# Installs what is missing, builds Quorvane and starts it. Where there is no
# display, it runs under Xvfb and says so.
#
#   scripts/run.sh --simulated [args]   a safe trial: power operations and
#                                       message boxes only go to calls.log
#   scripts/run.sh [args]               the real program: a clock that comes
#                                       true really shuts the computer down
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SIMULATED=0
if [[ "${1:-}" == --simulated ]]; then
  SIMULATED=1
  shift
fi
QUORVANE_WITH_WINE=0 "$ROOT/scripts/setup.sh"
"$ROOT/scripts/build.sh" "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_BUILD_TESTS=OFF
EXE="$ROOT/build/ui/quorvane"
if [[ $SIMULATED == 1 ]]; then
  SIM="$ROOT/build/simulated-machine"
  mkdir -p "$SIM"
  touch "$SIM/calls.log"
  export QUORVANE_PLATFORM=simulated QUORVANE_SIM_DIR="$SIM"
  echo "run: simulated machine: nothing is shut down; operations and message boxes go to $SIM/calls.log"
  echo "run: watch it with: tail -f $SIM/calls.log"
  echo "run: the trial's clocks are kept in $SIM; Yes/No questions are answered from $SIM/answer (yes or no; no when missing)"
else
  echo "run: REAL mode: a clock that comes true really shuts down, restarts, logs off, locks or hibernates"
  echo "run: this computer. For a safe trial use: scripts/run.sh --simulated"
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run: no display found; starting Quorvane under Xvfb (xvfb-run)"
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$EXE" "$@"
fi
exec "$EXE" "$@"
