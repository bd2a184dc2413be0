#!/usr/bin/env bash
# The process is stopped for three seconds over a once clock's second: the
# late tick that follows carries the clock out, once.
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
e2e_setup
export LC_ALL=C
target=$(($(date +%s) + 6))
e2e_write_list "$SIM/operations.list" "$(e2e_once_line 1 "$(e2e_moment "$target")" '""' 1 Restart)"

e2e_start /auto
e2e_wait_for_log "enable-shutdown-privilege" 10
sleep 1.5 # the first tick has run
sleep "$(awk -v t="$target" -v now="$(date +%s.%N)" 'BEGIN { d = t - 1.5 - now; print (d > 0 ? d : 0) }')"
stopped=$(date +%s.%N)
kill -STOP "$PID"
sleep 3
resumed=$(date +%s.%N)
kill -CONT "$PID"
# The stop must have covered the target second, or the run proves nothing.
if ! awk -v a="$stopped" -v b="$resumed" -v t="$target" 'BEGIN { exit !(a < t && b > t + 1) }'; then
  echo "SKIP: the machine was too slow to stop the program over its clock's second" >&2
  exit 77
fi
e2e_wait_for_log "restart" 5
sleep 2
[[ $(grep -cx restart "$SIM/calls.log") == 1 ]] || { echo "FAIL: not exactly one restart:" >&2; cat "$SIM/calls.log" >&2; exit 1; }
if grep -q '^message ' "$SIM/calls.log"; then
  echo "FAIL: a box was shown:" >&2
  cat "$SIM/calls.log" >&2
  exit 1
fi
e2e_stop
echo PASS
