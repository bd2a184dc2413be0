#!/usr/bin/env bash
# A second start brings the running instance's window to the front: on an
# X server without a window manager, activating a window gives it the input
# focus, which is what this test reads.
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIP: needs Xvfb and xdotool"
  exit 77
fi
e2e_setup
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB=$!
trap 'e2e_cleanup; kill $XVFB 2>/dev/null || true' EXIT
read -r -t 10 -u "$displayfd" number
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb

focused() { xdotool getwindowfocus getwindowname 2>/dev/null || true; }

e2e_start
e2e_wait_for_log "enable-shutdown-privilege" 15
sleep 1
[[ $(focused) != Quorvane* ]] || { echo "FAIL: the window had the focus before" >&2; exit 1; }

RC=0
XDG_RUNTIME_DIR="$WORK/elsewhere" "$APP/quorvane" /auto >"$WORK/second.out" 2>&1 || RC=$?
[[ $RC == 255 ]] || { echo "FAIL: second start ended with $RC, not 255" >&2; cat "$WORK/second.out" >&2; exit 1; }
e2e_expect_log "message Quorvane|Application is already running!"
for ((i = 0; i < 50; i++)); do
  [[ $(focused) == Quorvane* ]] && break
  sleep 0.1
done
[[ $(focused) == Quorvane* ]] || { echo "FAIL: the running window was not brought to the front" >&2; cat "$WORK/stderr" "$WORK/second.out" >&2; exit 1; }
e2e_signal_and_wait TERM
[[ $RC == 0 ]]
echo PASS
