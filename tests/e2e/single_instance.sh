#!/usr/bin/env bash
# A second start while one runs is refused with -1 (255 in the shell) and
# its message, whatever its runtime folder says; the first goes on untouched.
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
e2e_setup
e2e_start
e2e_wait_for_log "enable-shutdown-privilege" 15

: >"$WORK/a-file"
mkdir -m 500 "$WORK/read-only"
n=0
for runtime in "$XDG_RUNTIME_DIR" "$WORK/missing" "$WORK/a-file" "$WORK/read-only" "" unset; do
  n=$((n + 1))
  RC=0
  if [[ $runtime == unset ]]; then
    env -u XDG_RUNTIME_DIR "$APP/quorvane" /auto >"$WORK/second.out" 2>&1 || RC=$?
  else
    XDG_RUNTIME_DIR=$runtime "$APP/quorvane" /auto >"$WORK/second.out" 2>&1 || RC=$?
  fi
  [[ $RC == 255 ]] || { echo "FAIL: second start with runtime '$runtime' ended with $RC, not 255" >&2; exit 1; }
  [[ $(grep -c '^message Quorvane|Application is already running!$' "$SIM/calls.log") == "$n" ]] || {
    echo "FAIL: no refusal for runtime '$runtime':" >&2
    cat "$SIM/calls.log" >&2
    exit 1
  }
done
[[ $(grep -c '^enable-shutdown-privilege$' "$SIM/calls.log") == 1 ]] || {
  echo "FAIL: a second instance made its windows" >&2
  exit 1
}
kill -0 "$PID" || { echo "FAIL: the first instance ended" >&2; exit 1; }
e2e_signal_and_wait TERM
[[ $RC == 0 ]] || { echo "FAIL: first instance ended with $RC" >&2; exit 1; }
echo PASS
