#!/usr/bin/env bash
# A program in a folder whose path is longer than the system names: the
# schedule file and its lock (on the simulated machine, in its folder) never
# go to the root folder in place of the unknown one (where root may write).
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
if [[ -e /operations.list || -e /Quorvane.lock ]]; then
  echo "SKIP: the root folder holds a schedule file already"
  exit 77
fi
e2e_setup
export HOME="$WORK" XDG_DATA_HOME="$WORK/data"
# A run that went wrong leaves no files in the root folder.
in_root() {
  local found=0
  for file in /operations.list /Quorvane.lock; do
    [[ -e $file ]] && rm -f "$file" && found=1
  done
  ((found))
}
trap 'in_root || true; e2e_cleanup' EXIT

# Twenty-five folders of 200 characters, entered one at a time: the whole path
# is past what the system takes in one call.
cd "$WORK"
name=$(printf 'f%.0s' {1..200})
for ((i = 0; i < 25; i++)); do
  mkdir "$name"
  cd "$name"
done
cp "$QUORVANE_EXE" quorvane

# The clock is kept; Quorvane cannot be started again by a path that long,
# which the command says, ending with 1.
RC=0
./quorvane --lock --in 20m --comment deep >"$WORK/stdout" 2>"$WORK/stderr" || RC=$?
if [[ $RC != 0 ]] && ! grep -q "it runs when Quorvane next starts" "$WORK/stderr"; then
  echo "FAIL: the clock command ended with $RC" >&2
  cat "$WORK/stderr" >&2
  exit 1
fi
in_root && { echo "FAIL: the schedule went to the root folder" >&2; exit 1; }
grep -q $'\tdeep\t' <(./quorvane --list) || { echo "FAIL: the clock is not listed" >&2; exit 1; }
grep -q ',deep,' "$SIM/operations.list" || {
  echo "FAIL: the clock is not in the simulated machine's folder" >&2
  exit 1
}

# Started from its folder, the program locks the data folder too.
: >"$SIM/calls.log"
./quorvane /auto >"$WORK/stdout" 2>"$WORK/stderr" &
PID=$!
e2e_wait_for_log "enable-shutdown-privilege" 15
[[ -e "$SIM/Quorvane.lock" ]] || { echo "FAIL: the lock is not in the simulated machine's folder" >&2; exit 1; }
in_root && { echo "FAIL: the lock went to the root folder" >&2; exit 1; }
e2e_signal_and_wait TERM
[[ $RC == 0 ]]
echo PASS
