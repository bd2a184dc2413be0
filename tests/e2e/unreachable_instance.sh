#!/usr/bin/env bash
# Another program of the user holds the instance guard's name. If it never
# listens, Quorvane says that later starts cannot reach it and runs its
# clocks all the same. If it listens but does not answer as Quorvane, a
# second start says so in a box after its refusal, and a clock command says
# so on standard error.
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
e2e_setup
export LC_ALL=C
SQUATTER=
trap 'e2e_cleanup; [[ -n $SQUATTER ]] && kill $SQUATTER 2>/dev/null || true' EXIT

# The abstract name the running copy listens on, from the kernel's table.
guard_name() {
  local fd link
  for fd in /proc/"$PID"/fd/*; do
    link=$(readlink "$fd") || continue
    [[ $link =~ ^socket:\[([0-9]+)\]$ ]] || continue
    awk -v inode="${BASH_REMATCH[1]}" '$7 == inode && $8 ~ /^@Quorvane/ { print substr($8, 2) }' /proc/net/unix
  done | head -n 1
}

# squat NAME bound|listening: a program that holds NAME until it is killed;
# listening, it takes each request and closes without a word.
squat() {
  rm -f "$WORK/squatting"
  python3 - "$1" "$2" "$WORK/squatting" <<'PY' &
import signal, socket, sys
name, how, ready = sys.argv[1:]
held = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
held.bind("\0" + name)
if how == "listening":
    held.listen(4)
open(ready, "w").close()
while how == "listening":
    peer, _ = held.accept()
    while peer.recv(4096):
        pass
    peer.close()
signal.pause()
PY
  SQUATTER=$!
  for ((i = 0; i < 50; i++)); do
    [[ -e "$WORK/squatting" ]] && return 0
    sleep 0.1
  done
  echo "FAIL: the squatter did not take the name" >&2
  return 1
}

e2e_start
e2e_wait_for_log "enable-shutdown-privilege" 15
GUARD=$(guard_name)
[[ -n $GUARD ]] || { echo "FAIL: no instance guard found" >&2; exit 1; }
e2e_signal_and_wait TERM

KEEPS="Quorvane keeps running and runs its clocks, but starting it again cannot bring its window forward, and clock commands from the command line cannot reach it."
squat "$GUARD" bound
: >"$SIM/calls.log"
e2e_write_list "$SIM/operations.list" "$(e2e_counter_line 0 00:00:04 '""' Shutdown)"
e2e_start /auto
NOTICE="message Quorvane|Quorvane's instance guard \"@$GUARD\" is taken but does not answer; Quorvane runs without it.\\n\\n$KEEPS"
e2e_wait_for_log "$NOTICE" 15
e2e_wait_for_log "shutdown" 15
# A second start finds no guard either and says the same; the schedule
# folder's lock then refuses it.
RC=0
"$APP/quorvane" /auto >"$WORK/second.out" 2>&1 || RC=$?
[[ $RC == 255 ]] || { echo "FAIL: second start ended with $RC, not 255" >&2; exit 1; }
[[ $(grep -cxF -- "$NOTICE" "$SIM/calls.log") == 2 ]] || { echo "FAIL: the second start did not say it" >&2; cat "$SIM/calls.log" >&2; exit 1; }
e2e_expect_log "message Quorvane|Another Quorvane is already using the schedule file in \"$(realpath "$SIM")\"."
kill -0 "$PID" || { echo "FAIL: the first instance ended" >&2; exit 1; }
e2e_signal_and_wait TERM
[[ $RC == 0 ]] || { echo "FAIL: first instance ended with $RC" >&2; exit 1; }
kill "$SQUATTER"
wait "$SQUATTER" 2>/dev/null || true

squat "$GUARD" listening
: >"$SIM/calls.log"
RC=0
"$APP/quorvane" /auto >"$WORK/second.out" 2>&1 || RC=$?
[[ $RC == 255 ]] || { echo "FAIL: start beside the squatter ended with $RC, not 255" >&2; exit 1; }
LOST="The running Quorvane gave an answer that is not understood."
diff <(grep '^message ' "$SIM/calls.log") - <<<"message Quorvane|Application is already running!
message Quorvane|$LOST\\n\\nThe running Quorvane's window could not be brought forward." || {
  echo "FAIL: not the refusal, then why the window was not brought forward" >&2
  exit 1
}
RC=0
"$APP/quorvane" --list >"$WORK/list.out" 2>"$WORK/list.err" || RC=$?
[[ $RC == 1 ]] || { echo "FAIL: the clock command ended with $RC, not 1" >&2; exit 1; }
grep -qxF -- "$LOST" "$WORK/list.err" || { echo "FAIL: standard error did not say it:" >&2; cat "$WORK/list.err" >&2; exit 1; }
[[ $(grep -c '^message ' "$SIM/calls.log") == 2 ]] || { echo "FAIL: the clock command showed a box" >&2; exit 1; }
echo PASS
