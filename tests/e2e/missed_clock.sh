#!/usr/bin/env bash
# The process is stopped for ninety seconds over a once clock's second, as
# a suspend would: the clock is not carried out late but marked inactive,
# the file is saved so, and the user is told.
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
e2e_setup
export LC_ALL=C
target=$(($(date +%s) + 20))
moment=$(e2e_moment "$target")
e2e_write_list "$SIM/operations.list" "$(e2e_once_line 0 "$moment" '"nightly"' 1 Shutdown)"
# Marked inactive, and the comment written as the program writes it.
e2e_write_list "$WORK/expected.list" "$(e2e_once_line 0 "$moment" nightly 0 Shutdown)"

e2e_start /auto
e2e_wait_for_log "enable-shutdown-privilege" 10
sleep 1.5
kill -STOP "$PID"
stopped=$(date +%s)
sleep 90
kill -CONT "$PID"
((stopped < target)) || { echo "SKIP: the machine was too slow to stop the program before its clock" >&2; exit 77; }
e2e_wait_for_log "message Quorvane|Missed: Shutdown at $moment (nightly); the computer was asleep or its clock changed." 10
sleep 1
e2e_expect_no_operation
cmp "$SIM/operations.list" "$WORK/expected.list" || {
  echo "FAIL: operations.list does not hold the clock marked inactive:" >&2
  cat -A "$SIM/operations.list" >&2
  exit 1
}
[[ $(grep -c '^message ' "$SIM/calls.log") == 1 ]] || { echo "FAIL: told more than once:" >&2; cat "$SIM/calls.log" >&2; exit 1; }
e2e_stop
echo PASS
