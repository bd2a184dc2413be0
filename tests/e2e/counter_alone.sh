#!/usr/bin/env bash
# The only clock, a 5-second counter, fires once; the file keeps the blank
# row's line, and with warnings off no box is shown.
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
e2e_setup
export LC_ALL=C
e2e_write_list "$SIM/operations.list" "$(e2e_counter_line 0 00:00:05 '""' Shutdown)"
e2e_write_list "$WORK/expected.list" "$E2E_BLANK_LINE"

e2e_start /auto
e2e_wait_for_log "shutdown" 10
sleep 2
e2e_signal_and_wait TERM
[[ $RC == 0 ]] || { echo "FAIL: ended with $RC" >&2; exit 1; }
[[ $(grep -cx shutdown "$SIM/calls.log") == 1 ]] || { echo "FAIL: not exactly one shutdown:" >&2; cat "$SIM/calls.log" >&2; exit 1; }
if grep -q '^message ' "$SIM/calls.log"; then
  echo "FAIL: a box was shown:" >&2
  cat "$SIM/calls.log" >&2
  exit 1
fi
cmp "$SIM/operations.list" "$WORK/expected.list" || {
  echo "FAIL: operations.list is not the blank row's line:" >&2
  od -c "$SIM/operations.list" >&2
  exit 1
}
echo PASS
