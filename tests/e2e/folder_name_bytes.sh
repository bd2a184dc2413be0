#!/usr/bin/env bash
# A program and its schedule folder whose names are no valid UTF-8 keep
# them byte for byte.
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
e2e_setup
ODD="$WORK/odd-"$'\xff\xfe'
mkdir "$ODD"
mv "$APP/quorvane" "$ODD/quorvane"
APP=$ODD
# The simulated machine keeps the schedule in its folder: that one is odd too.
SIM=$ODD
export QUORVANE_SIM_DIR="$SIM"
: >"$SIM/calls.log"
# A counter due in 5 seconds, read from that folder and then removed there.
export LC_ALL=C
e2e_write_list "$SIM/operations.list" "$(e2e_counter_line 0 00:00:05 '""' Lock)"
e2e_start
e2e_wait_for_log "lock" 15
e2e_signal_and_wait TERM
[[ $RC == 0 ]]
[[ -e "$SIM/Quorvane.lock" ]] || { echo "FAIL: the folder was not locked" >&2; exit 1; }
if grep -q Lock "$SIM/operations.list"; then
  echo "FAIL: the fired counter is still in the file" >&2
  exit 1
fi
# A clock command cannot start Quorvane by a path that no text names: it
# keeps the clock, says so and ends with 1 instead of claiming success.
RC=0
"$APP/quorvane" --lock --in 20m >"$WORK/cmd.out" 2>"$WORK/cmd.err" || RC=$?
[[ $RC == 1 ]] || { echo "FAIL: the clock command ended with $RC" >&2; cat "$WORK/cmd.out" "$WORK/cmd.err" >&2; exit 1; }
grep -q "could not be started to run the clock; it runs when Quorvane next starts" "$WORK/cmd.err" ||
  { echo "FAIL: not told:" >&2; cat "$WORK/cmd.err" >&2; exit 1; }
grep -q ',Lock,00:20:00,' "$SIM/operations.list" || { echo "FAIL: the clock was not kept" >&2; exit 1; }
echo PASS
