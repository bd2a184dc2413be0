#!/usr/bin/env bash
# The real executable and the simulated machine: a 5-second counter fires
# once and leaves the file; a daily clock for another day stays, its line
# byte for byte.
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
e2e_setup
export LC_ALL=C

other_day=$(LC_ALL=C date -d tomorrow +%A)
daily_line="3,\"Daily<P align=\"\"center\"\"></P>\",Each $other_day at 12:30:00,Weekly,5,11,1,Lock,12:30:00,$other_day,0"
e2e_write_list "$SIM/operations.list" "$(e2e_counter_line 3 00:00:05 '""' Lock)" "$daily_line"
e2e_write_list "$WORK/expected.list" "$daily_line"

start=$(date +%s%N)
e2e_start
e2e_wait_for_log "lock" 10
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
# Five ticks, the first at the first second boundary a whole second after
# start-up; the launch itself may add half a second on a loaded machine.
if ((elapsed_ms < 5000 || elapsed_ms > 7500)); then
  echo "FAIL: the counter fired after ${elapsed_ms} ms" >&2
  exit 1
fi
sleep 2
e2e_stop

[[ $(grep -cx lock "$SIM/calls.log") == 1 ]] || { echo "FAIL: not exactly one lock:" >&2; cat "$SIM/calls.log" >&2; exit 1; }
if ! cmp "$SIM/operations.list" "$WORK/expected.list"; then
  echo "FAIL: operations.list is not the daily line alone:" >&2
  od -c "$SIM/operations.list" | head -20 >&2
  exit 1
fi
echo "PASS (fired after ${elapsed_ms} ms)"
