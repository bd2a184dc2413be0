#!/usr/bin/env bash
# SIGTERM (sent by the desktop at logout) and SIGINT end the program with 0,
# also while it sits hidden in the tray.
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
e2e_setup
for signal in TERM INT; do
  : >"$SIM/calls.log"
  e2e_start /auto
  e2e_wait_for_log "enable-shutdown-privilege" 15
  sleep 0.5
  e2e_signal_and_wait "$signal"
  [[ $RC == 0 ]] || { echo "FAIL: SIG$signal ended the program with $RC" >&2; cat "$WORK/stderr" >&2; exit 1; }
done
# A third start proves that the instance marker went with the process.
: >"$SIM/calls.log"
e2e_start x
e2e_wait_for_log "enable-shutdown-privilege" 15
e2e_signal_and_wait TERM
[[ $RC == 0 ]]
e2e_expect_no_operation
echo PASS
