#!/usr/bin/env bash
# A second start while one runs is refused with -1 (255 in the shell) and
# its message; the first goes on untouched.
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
e2e_setup
e2e_start
e2e_wait_for_log "enable-shutdown-privilege" 15
RC=0
"$APP/quorvane" /auto >"$WORK/second.out" 2>&1 || RC=$?
[[ $RC == 255 ]] || { echo "FAIL: second instance ended with $RC, not 255" >&2; exit 1; }
e2e_expect_log "message Quorvane|Application is already running!"
[[ $(grep -c '^enable-shutdown-privilege$' "$SIM/calls.log") == 1 ]] || {
  echo "FAIL: the second instance made its windows" >&2
  exit 1
}
kill -0 "$PID" || { echo "FAIL: the first instance ended" >&2; exit 1; }
e2e_signal_and_wait TERM
[[ $RC == 0 ]] || { echo "FAIL: first instance ended with $RC" >&2; exit 1; }
echo PASS
