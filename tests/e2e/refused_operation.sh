#!/usr/bin/env bash
# A Restart counter whose operation the system refuses: the clock is gone
# and saved as before, no restart is logged, and the user is told which
# clock, when and why, while the program goes on.
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
e2e_setup
export LC_ALL=C
e2e_write_list "$SIM/operations.list" "$(e2e_counter_line 1 00:00:02 '"updates"' Restart)"
e2e_write_list "$WORK/expected.list" "$E2E_BLANK_LINE"
echo "restart the system asks for an administrator's permission" >"$SIM/fail"

e2e_start /auto
e2e_wait_for_log "refused restart" 10
for ((i = 0; i < 50; i++)); do
  grep -q '^message Quorvane|Restart at' "$SIM/calls.log" && break
  sleep 0.1
done
pattern="^message Quorvane\|Restart at [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} \(updates\) was not carried out: the system asks for an administrator's permission\.$"
grep -qE "$pattern" "$SIM/calls.log" || { echo "FAIL: no notice of the refusal:" >&2; cat "$SIM/calls.log" >&2; exit 1; }
e2e_expect_no_operation
kill -0 "$PID" || { echo "FAIL: the program ended" >&2; cat "$WORK/stderr" >&2; exit 1; }
cmp "$SIM/operations.list" "$WORK/expected.list" || { echo "FAIL: the fired clock was not removed and saved" >&2; exit 1; }
e2e_signal_and_wait TERM
[[ $RC == 0 ]] || { echo "FAIL: ended with $RC" >&2; exit 1; }
echo PASS
