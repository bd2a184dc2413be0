# Helpers for end-to-end scripts: a copy of the executable in a temporary
# folder (the schedule file lives beside it), the simulated machine, and
# private user folders.
e2e_setup() {
  WORK=$(mktemp -d)
  trap 'e2e_cleanup' EXIT
  APP="$WORK/app"
  SIM="$WORK/sim"
  mkdir -p "$APP" "$SIM" "$WORK/runtime" "$WORK/config"
  chmod 700 "$WORK/runtime"
  cp "$QUORVANE_EXE" "$APP/quorvane"
  export QUORVANE_PLATFORM=simulated QUORVANE_SIM_DIR="$SIM"
  export XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/config"
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
  : >"$SIM/calls.log"
}

e2e_cleanup() {
  [[ -n "${PID:-}" ]] && kill "$PID" 2>/dev/null || true
  rm -rf "$WORK"
}

# Schedule files as the program writes them: a UTF-8 byte-order mark, then
# one line per clock ending in CR LF.
# e2e_write_list FILE LINE... writes FILE with those lines.
e2e_write_list() {
  local file=$1
  shift
  {
    printf '\xef\xbb\xbf'
    printf '%s\r\n' "$@"
  } >"$file"
}

# The moment of the epoch second $1 as a clock's cell holds it (C locale).
e2e_moment() {
  date -d "@$1" '+%Y-%m-%d %H:%M:%S'
}

# A once clock's line: operation image $1, moment $2 (from e2e_moment),
# comment cell $3 as written (quoted or not), active flag $4 (1 or 0),
# operation name $5.
e2e_once_line() {
  local image=$1 moment=$2 comment=$3 active=$4 operation=$5
  printf '%s,"Once<P align=""center""></P>",%s,%s,%s,11,%s,%s,%s,"",0' \
    "$image" "$moment" "$comment" $((active ? 5 : 6)) "$active" "$operation" "$moment"
}

# An active counter's line: operation image $1, span $2 (hh:mm:ss), comment
# cell $3 as written, operation name $4.
e2e_counter_line() {
  local image=$1 span=$2 comment=$3 operation=$4
  printf '%s,"Count timer<P align=""center""></P>",%s,%s,5,14,1,%s,%s,2026-12-15 04:00:00,0' \
    "$image" "$span" "$comment" "$operation" "$span"
}

# The line of the blank row that an empty table keeps.
E2E_BLANK_LINE='"","","","","","","","","","",""'

# Starts the copy with the arguments given (default /auto, so that no About
# dialog waits) and keeps its pid in PID.
e2e_start() {
  local args=("$@")
  ((${#args[@]})) || args=(/auto)
  "$APP/quorvane" "${args[@]}" >"$WORK/stdout" 2>"$WORK/stderr" &
  PID=$!
}

# Waits until calls.log holds a line equal to $1, at most $2 seconds.
e2e_wait_for_log() {
  local line=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    grep -qxF -- "$line" "$SIM/calls.log" && return 0
    sleep 0.1
  done
  echo "FAIL: '$line' not in calls.log after ${limit}s:" >&2
  cat "$SIM/calls.log" >&2
  cat "$WORK/stderr" >&2
  return 1
}

e2e_stop() {
  kill -TERM "$PID" 2>/dev/null || true
  wait "$PID" 2>/dev/null || true
  PID=
}

# Sends $1 (default TERM) to the running copy and keeps its exit code in RC.
e2e_signal_and_wait() {
  local signal=${1:-TERM}
  kill -"$signal" "$PID"
  RC=0
  wait "$PID" || RC=$?
  PID=
}

# Fails with the log and the program's output when $1 is not in calls.log.
e2e_expect_log() {
  grep -qxF -- "$1" "$SIM/calls.log" && return 0
  echo "FAIL: '$1' not in calls.log:" >&2
  cat "$SIM/calls.log" "$WORK/stderr" >&2
  return 1
}

# Fails when the program carried out any power operation.
e2e_expect_no_operation() {
  if grep -qE '^(shutdown|restart|logoff|lock|hibernate)$' "$SIM/calls.log"; then
    echo "FAIL: an operation was carried out:" >&2
    cat "$SIM/calls.log" >&2
    return 1
  fi
}

# Waits until the process $1 has ended, at most $2 seconds; its code in RC.
e2e_wait_exit() {
  local pid=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 10; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      RC=0
      wait "$pid" || RC=$?
      return 0
    fi
    sleep 0.1
  done
  echo "FAIL: process $pid still running after ${limit}s" >&2
  return 1
}
