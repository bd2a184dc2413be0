#!/usr/bin/env bash
# Start-up that cannot finish: a schedule file that does not load ends the
# program with 0 after the standard exception report; an instance marker
# that cannot be made shows its error number and the program goes on.
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
e2e_setup

printf '\xef\xbb\xbfx,Once,,,5,11,1,Shutdown,,,0\r\n' >"$APP/operations.list"
RC=0
"$APP/quorvane" /auto >"$WORK/stdout" 2>"$WORK/stderr" || RC=$?
[[ $RC == 0 ]] || { echo "FAIL: a load error ended the program with $RC" >&2; exit 1; }
e2e_expect_log "message quorvane|'x' is not a valid integer value.\\nIn \"$APP/operations.list\", line 1."
cmp <(printf '\xef\xbb\xbfx,Once,,,5,11,1,Shutdown,,,0\r\n') "$APP/operations.list"
rm "$APP/operations.list"

# No folder for the marker: the error number (ENOENT), then a normal start.
: >"$SIM/calls.log"
XDG_RUNTIME_DIR="$WORK/missing/runtime" "$APP/quorvane" /auto >"$WORK/stdout" 2>"$WORK/stderr" &
PID=$!
e2e_wait_for_log "enable-shutdown-privilege" 15
e2e_expect_log "message quorvane|2"
e2e_signal_and_wait TERM
[[ $RC == 0 ]]
echo PASS
