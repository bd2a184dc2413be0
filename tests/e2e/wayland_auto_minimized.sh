#!/usr/bin/env bash
# On a Wayland desktop without a notification area (GNOME's own), a start
# by the logon entry (/auto) leaves the window minimized. Compositors ignore
# a minimize asked before the window's first frame, so it must also be
# asked after that frame.
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
command -v weston >/dev/null || {
  echo "SKIP: weston is not installed (scripts/setup.sh installs it)"
  exit 77
}
e2e_setup
weston --backend=headless-backend.so --use-pixman --socket=quorvane-e2e --idle-time=0 \
  >"$WORK/weston.log" 2>&1 &
WESTON=$!
trap 'kill "$WESTON" 2>/dev/null || true; e2e_cleanup' EXIT
for ((i = 0; i < 100; i++)); do
  [[ -S "$XDG_RUNTIME_DIR/quorvane-e2e" ]] && break
  sleep 0.1
done
[[ -S "$XDG_RUNTIME_DIR/quorvane-e2e" ]] || {
  echo "FAIL: weston did not start:" >&2
  cat "$WORK/weston.log" >&2
  exit 1
}

# No session bus, so no StatusNotifier host: no notification area.
export QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=quorvane-e2e DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
unset DISPLAY
WAYLAND_DEBUG=client e2e_start /auto
e2e_wait_for_log "enable-shutdown-privilege" 15

# The protocol as the program spoke it: a minimize after the first frame.
minimized_after_frame() {
  awk '/ -> wl_surface@[0-9]+\.attach\(wl_buffer/ { framed = 1 }
       framed && / -> xdg_toplevel@[0-9]+\.set_minimized\(\)/ { found = 1 }
       END { exit !found }' "$WORK/stderr"
}
for ((i = 0; i < 100; i++)); do
  minimized_after_frame && break
  sleep 0.1
done
minimized_after_frame || {
  echo "FAIL: the window was not minimized after its first frame:" >&2
  grep -E 'attach\(wl_buffer|set_minimized|Could not' "$WORK/stderr" >&2 || tail -20 "$WORK/stderr" >&2
  exit 1
}
kill -0 "$PID" || { echo "FAIL: Quorvane ended" >&2; exit 1; }
echo PASS
