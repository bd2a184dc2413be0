#!/usr/bin/env bash
# A folder that the user may read but not write is refused before any window
# exists, with the folder and a trailing separator in the text and exit -1.
# Root may write everywhere, so the program runs as "nobody".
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
chown nobody "$WORK/runtime" "$WORK/config"
RC=0
setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env HOME="$WORK" XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/config" \
  "$APP/quorvane" /auto >"$WORK/stdout" 2>"$WORK/stderr" || RC=$?
[[ $RC == 255 ]] || { echo "FAIL: ended with $RC, not 255" >&2; cat "$SIM/calls.log" "$WORK/stderr" >&2; exit 1; }
FOLDER=$(realpath "$APP")
e2e_expect_log "message Quorvane - access denied|Please run the application as Administrator or ask your Administrator to give you read/write permisions on \"$FOLDER/\" folder."
if grep -q '^enable-shutdown-privilege$' "$SIM/calls.log"; then
  echo "FAIL: the main window was made before the refusal" >&2
  exit 1
fi

# The same user in a folder of its own starts normally.
chown nobody "$APP"
: >"$SIM/calls.log"
setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env HOME="$WORK" XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/config" \
  "$APP/quorvane" /auto >"$WORK/stdout" 2>"$WORK/stderr" &
PID=$!
e2e_wait_for_log "enable-shutdown-privilege" 15
e2e_signal_and_wait TERM
[[ $RC == 0 ]]
echo PASS
