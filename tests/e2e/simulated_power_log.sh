#!/usr/bin/env bash
# The real executable with the simulated machine: enabling the shutdown
# privilege at start is a power action, and it must reach calls.log only.
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
e2e_setup
e2e_start
e2e_wait_for_log "enable-shutdown-privilege" 15
e2e_stop
[[ $(grep -c . "$SIM/calls.log") -ge 1 ]]
! grep -qE '^(shutdown|restart|logoff|lock|hibernate)$' "$SIM/calls.log"
echo PASS
