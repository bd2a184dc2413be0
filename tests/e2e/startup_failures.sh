#!/usr/bin/env bash
# Start-up that cannot finish: a schedule file that does not load ends the
# program with 0 after the standard exception report; without a display it
# ends with 1 in words; a schedule folder that another process holds is
# refused in words with -1.
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
e2e_setup

e2e_write_list "$SIM/operations.list" 'x,Once,,,5,11,1,Shutdown,,,0'
RC=0
"$APP/quorvane" /auto >"$WORK/stdout" 2>"$WORK/stderr" || RC=$?
[[ $RC == 0 ]] || { echo "FAIL: a load error ended the program with $RC" >&2; exit 1; }
e2e_expect_log "message quorvane|'x' is not a valid integer value.\\nIn \"$SIM/operations.list\", line 1."
cmp <(e2e_write_list /dev/stdout 'x,Once,,,5,11,1,Shutdown,,,0') "$SIM/operations.list"
rm "$SIM/operations.list"

# No desktop to show the window on: said in words, exit 1, no abort.
RC=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$APP/quorvane" /auto >"$WORK/stdout" 2>"$WORK/stderr" || RC=$?
if [[ $RC != 1 ]] || ! grep -q "^Quorvane cannot start: no desktop can be reached" "$WORK/stderr"; then
  echo "FAIL: without a display the program ended with $RC:" >&2
  cat "$WORK/stderr" >&2
  exit 1
fi

# The folder is held by another process (another user's instance, say):
# the refusal names it, and no window is made.
: >"$SIM/calls.log"
exec {lock}>"$SIM/Quorvane.lock"
flock -x "$lock"
RC=0
XDG_RUNTIME_DIR="$WORK/missing/runtime" "$APP/quorvane" /auto >"$WORK/stdout" 2>"$WORK/stderr" || RC=$?
[[ $RC == 255 ]] || { echo "FAIL: a held folder ended the program with $RC" >&2; exit 1; }
e2e_expect_log "message Quorvane|Another Quorvane is already using the schedule file in \"$(realpath "$SIM")\"."
e2e_expect_no_operation
if grep -q '^enable-shutdown-privilege$' "$SIM/calls.log"; then
  echo "FAIL: the main window was made" >&2
  exit 1
fi
exec {lock}>&-
e2e_start
e2e_wait_for_log "enable-shutdown-privilege" 15
e2e_signal_and_wait TERM
[[ $RC == 0 ]]

# Simulated without its folder: the trial would keep its clocks wherever it
# was started, beside the program here. It does not start, and says why.
RC=0
(cd "$APP" && env -u QUORVANE_SIM_DIR ./quorvane --lock --in 20m >"$WORK/stdout" 2>"$WORK/stderr") || RC=$?
[[ $RC == 1 ]] && grep -q "^QUORVANE_PLATFORM=simulated needs QUORVANE_SIM_DIR" "$WORK/stderr" || {
  echo "FAIL: without QUORVANE_SIM_DIR the command ended with $RC:" >&2
  cat "$WORK/stderr" >&2
  exit 1
}
[[ ! -e "$APP/operations.list" && ! -e "$APP/calls.log" ]] || { echo "FAIL: the trial wrote beside the program" >&2; exit 1; }

# A machine's folder that is missing is made.
RC=0
QUORVANE_SIM_DIR="$WORK/new/sim" "$APP/quorvane" --list >"$WORK/stdout" 2>"$WORK/stderr" || RC=$?
[[ $RC == 0 && -d "$WORK/new/sim" ]] || { echo "FAIL: a missing machine folder gave $RC" >&2; cat "$WORK/stderr" >&2; exit 1; }
echo PASS
