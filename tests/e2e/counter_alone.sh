#!/usr/bin/env bash
# The only clock, a 5-second counter, fires once; the file keeps the blank
# row's line, and with warnings off no box is shown.
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
e2e_setup
export LC_ALL=C
bom=$'\xef\xbb\xbf'
printf '%s%s' "$bom" $'0,"Count timer<P align=""center""></P>",00:00:05,"",5,14,1,Shutdown,00:00:05,2026-12-15 04:00:00,0\r\n' \
  >"$APP/operations.list"
printf '%s%s' "$bom" $'"","","","","","","","","","",""\r\n' >"$WORK/expected.list"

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
cmp "$APP/operations.list" "$WORK/expected.list" || {
  echo "FAIL: operations.list is not the blank row's line:" >&2
  od -c "$APP/operations.list" >&2
  exit 1
}
echo PASS
