#!/usr/bin/env bash
# Clocks scheduled, listed and removed from the command line: into the
# running instance, refused with the editor's message, and with none running
# saved and run by an instance started hidden.
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
e2e_setup
export LC_ALL=C
cp "$QUORVANE_SOURCE_DIR/tests/data/storage/blank_row.list" "$SIM/operations.list"
e2e_start
e2e_wait_for_log "enable-shutdown-privilege" 15
cmd() { RC=0; env -u DISPLAY QT_QPA_PLATFORM=none "$APP/quorvane" "$@" >"$WORK/cmd.out" 2>"$WORK/cmd.err" || RC=$?; }
fail() { echo "FAIL: $*" >&2; cat "$WORK/cmd.out" "$WORK/cmd.err" "$SIM/calls.log" >&2; exit 1; }

# Refused input: exit 1, the editor's message, nothing written.
before=$(md5sum <"$SIM/operations.list")
cmd --lock --in 2s
[[ $RC == 1 ]] && grep -qx "Minimum counter time is 5 sec!" "$WORK/cmd.err" || fail "--in 2s"
cmd --shutdown --at "2001-01-01 10:00"
[[ $RC == 1 ]] && grep -qx "Date and time specified is already passed!" "$WORK/cmd.err" || fail "--at in the past"
cmd --shutdown --at "2031-02-31 10:00"
[[ $RC == 1 ]] && grep -qx -- '--at: "2031-02-31 10:00" is no date and time of the calendar (from 1900 on).' "$WORK/cmd.err" ||
  fail "--at on a day the month lacks"
cmd --shutdown --at "tomorrow"
[[ $RC == 1 ]] && grep -q "^--at takes a date and time" "$WORK/cmd.err" || fail "--at without a date"
for span in 99999999999999999999h20m 18446744073709551621s 1152921504606846976h5m; do
  cmd --lock --in "$span"
  [[ $RC == 1 ]] && grep -q "^--in takes a span under 24 hours" "$WORK/cmd.err" || fail "--in $span"
done
cmd --list --remove 1
[[ $RC == 1 ]] && grep -q "^Give one command" "$WORK/cmd.err" || fail "--list with --remove"
cmd --shutdown --battery 150
[[ $RC == 1 ]] && grep -q "from 1 to 99" "$WORK/cmd.err" || fail "--battery 150"
cmd --restart --daily 7:00 --days
[[ $RC == 1 ]] || fail "--days without days"
[[ $(md5sum <"$SIM/operations.list") == "$before" ]] || fail "a refused command wrote the file"

# Into the running instance: saved at once, carried out once.
cmd --restart --idle 20m --comment "away"
[[ $RC == 0 ]] && grep -qE "^Restart after 0?0:20:00" "$WORK/cmd.out" || fail "--idle"
cmd --lock --in 5s --comment "from a script"
[[ $RC == 0 ]] && grep -qE "^Lock in 0?0:00:05, at " "$WORK/cmd.out" || fail "--lock --in 5s"
grep -q "Lock" "$SIM/operations.list" || fail "the counter is not in the file"
cmd --list
[[ $RC == 0 && $(wc -l <"$WORK/cmd.out") == 2 ]] || fail "--list"
grep -qP "^2\tCount timer\t0?0:00:0\d\tLock\tfrom a script\tactive$" "$WORK/cmd.out" || fail "--list line"
e2e_wait_for_log "lock" 10
sleep 1.5
[[ $(grep -cx lock "$SIM/calls.log") == 1 ]] || fail "not exactly one lock"
cmd --remove 1
[[ $RC == 0 ]] || fail "--remove 1"
grep -q "Restart" "$SIM/operations.list" && fail "the removed clock is still in the file"
cmd --remove 7
[[ $RC == 1 ]] || fail "--remove of a missing clock"
e2e_signal_and_wait TERM

# None running: saved, then run by a hidden instance.
: >"$SIM/calls.log"
# Read through a pipe, which must end with the command, not with the
# instance it started.
RC=0
timeout 10 bash -c '"$1" --hibernate --in 5s 2>"$2" | cat >"$3"; exit "${PIPESTATUS[0]}"' _ \
  "$APP/quorvane" "$WORK/cmd.err" "$WORK/cmd.out" || RC=$?
[[ $RC == 0 ]] || fail "--hibernate with none running ended with $RC"
grep -qE "^Hibernate in 0?0:00:05, at " "$WORK/cmd.out" || fail "--hibernate said nothing"
grep -q "Hibernate" "$SIM/operations.list" || fail "the counter is not in the file"
e2e_wait_for_log "hibernate" 15
PID=$(pgrep -f -x "$APP/quorvane /auto" || true)
[[ -n $PID ]] || fail "no hidden instance"
kill -TERM "$PID"
PID=

# Commands one after another with none running: each may start an
# instance; one runs the clocks, and those that find it running end without
# a box the user would have to close.
for ((i = 0; i < 100; i++)); do pgrep -f -x "$APP/quorvane /auto" >/dev/null || break; sleep 0.1; done
: >"$SIM/calls.log"
for span in 20m 30m 40m; do
  "$APP/quorvane" --lock --in "$span" >/dev/null 2>&1 || fail "--lock --in $span in a row"
done
sleep 4
grep "^message" "$SIM/calls.log" && fail "an instance started for the clocks showed a box"
[[ $(pgrep -c -f -x "$APP/quorvane /auto") == 1 ]] || fail "not one hidden instance"
[[ $(grep -c ",Lock," "$SIM/operations.list") == 3 ]] || fail "not all three clocks in the file"
kill -TERM "$(pgrep -f -x "$APP/quorvane /auto")"

# Commands at the same moment with none running: each is put to whoever
# holds the marker when it lets go, and every one ends with 0 (one that took
# the marker as another let go found the schedule's folder still locked).
for ((i = 0; i < 100; i++)); do pgrep -f -x "$APP/quorvane /auto" >/dev/null || break; sleep 0.1; done
: >"$SIM/calls.log"
PIDS=()
for ((n = 1; n <= 30; n++)); do
  "$APP/quorvane" --lock --in "$((n + 10))m" --comment "together$n" >"$WORK/together$n.out" 2>&1 &
  PIDS+=($!)
done
for p in "${PIDS[@]}"; do wait "$p" || fail "a command together with others: $(cat "$WORK"/together*.out)"; done
sleep 2
[[ $(grep -c ",together" "$SIM/operations.list") == 30 ]] || fail "not all clocks given together in the file"
[[ $(pgrep -c -f -x "$APP/quorvane /auto") == 1 ]] || fail "not one hidden instance for the commands together"
grep "^message" "$SIM/calls.log" && fail "commands together showed a box"
kill -TERM "$(pgrep -f -x "$APP/quorvane /auto")"

# None running and no desktop to start one on (a shell over ssh, cron): the
# clock is kept for the next start, and the command says so, ending with 1.
for ((i = 0; i < 100; i++)); do pgrep -f -x "$APP/quorvane /auto" >/dev/null || break; sleep 0.1; done
RC=0
env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$APP/quorvane" --shutdown --in 1h --comment nodesk \
  >"$WORK/cmd.out" 2>"$WORK/cmd.err" || RC=$?
[[ $RC == 1 ]] && grep -q "^No desktop can be reached" "$WORK/cmd.err" || fail "a command without a desktop"
grep -q ",nodesk," "$SIM/operations.list" || fail "the clock without a desktop is not kept"
# A platform named that has no desktop behind it (a Wayland compositor that
# is gone): told before anything is started.
RC=0
env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-gone "$APP/quorvane" --lock --in 1h --comment gone \
  >"$WORK/cmd.out" 2>"$WORK/cmd.err" || RC=$?
[[ $RC == 1 ]] && grep -q "^No desktop can be reached" "$WORK/cmd.err" || fail "a Wayland display that is gone"
# One that is found only by starting: the started program ends at once.
RC=0
env QT_QPA_PLATFORM=nosuchplatform "$APP/quorvane" --lock --in 2h --comment noplatform >"$WORK/cmd.out" 2>"$WORK/cmd.err" || RC=$?
[[ $RC == 1 ]] && grep -q "^Quorvane ended at once when started from here" "$WORK/cmd.err" ||
  fail "a started program that ended at once: $(cat "$WORK/cmd.err")"
grep -q ",gone," "$SIM/operations.list" && grep -q ",noplatform," "$SIM/operations.list" ||
  fail "the clocks without a desktop are not kept"
sleep 1
pgrep -f -x "$APP/quorvane /auto" && fail "an instance was started without a desktop"
echo PASS
