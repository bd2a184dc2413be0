#!/usr/bin/env bash
# The schedule folder (on the simulated machine, the machine's folder) is
# refused before any window exists when the user may not write it, with the
# folder and a trailing separator in the text and exit -1. Root may write
# everywhere, so the program runs as "nobody".
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
if [[ $(id -u) != 0 ]] || ! command -v setpriv >/dev/null; then
  echo "SKIP: needs root and setpriv to run as an unprivileged user"
  exit 77
fi
e2e_setup
# nobody must reach the copy and the simulated machine, but not write the
# program's folder.
chmod 755 "$WORK" "$APP"
chmod 777 "$SIM"
chmod 666 "$SIM/calls.log"
mkdir -p "$WORK/data"
chown nobody "$WORK/runtime" "$WORK/config" "$WORK/data"

NOBODY=(setpriv --reuid=nobody --regid=nogroup --clear-groups
  env HOME="$WORK" XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/config")
expect_refusal() {
  local folder=$1
  [[ $RC == 255 ]] || { echo "FAIL: ended with $RC, not 255" >&2; cat "$SIM/calls.log" "$WORK/stderr" >&2; exit 1; }
  e2e_expect_log "message Quorvane - access denied|Please ask your administrator to give you read/write permisions on \"$folder/\" folder."
  if grep -q '^enable-shutdown-privilege$' "$SIM/calls.log"; then
    echo "FAIL: the main window was made before the refusal" >&2
    exit 1
  fi
}

# On the simulated machine the clocks live in the machine's folder, never in
# the user's data folder (which is not even made) nor beside the program.
"${NOBODY[@]}" XDG_DATA_HOME="$WORK/data" "$APP/quorvane" /auto >"$WORK/stdout" 2>"$WORK/stderr" &
PID=$!
e2e_wait_for_log "enable-shutdown-privilege" 15
[[ -e "$SIM/Quorvane.lock" && ! -e "$WORK/data/Ostrevant" && ! -e "$APP/Quorvane.lock" ]] || {
  echo "FAIL: the trial did not keep to the simulated machine's folder" >&2
  exit 1
}
e2e_signal_and_wait TERM
[[ $RC == 0 ]]

# A schedule folder the user may not write is refused, named in the text.
chmod 755 "$SIM"
cp "$QUORVANE_SOURCE_DIR/tests/data/storage/blank_row.list" "$SIM/operations.list"
: >"$SIM/calls.log"
RC=0
"${NOBODY[@]}" XDG_DATA_HOME="$WORK/data" "$APP/quorvane" /auto >"$WORK/stdout" 2>"$WORK/stderr" || RC=$?
expect_refusal "$(realpath "$SIM")"

# The same user in a folder of its own starts normally.
chown nobody "$SIM" "$SIM/operations.list"
: >"$SIM/calls.log"
"${NOBODY[@]}" "$APP/quorvane" /auto >"$WORK/stdout" 2>"$WORK/stderr" &
PID=$!
e2e_wait_for_log "enable-shutdown-privilege" 15
e2e_signal_and_wait TERM
[[ $RC == 0 ]]
echo PASS
