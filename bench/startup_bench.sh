#!/usr/bin/env bash
# Starts the real executable headless (Xvfb) beside a minimal Qt 6 program
# (an empty window with a tray icon) and reports, as medians of several runs:
# time to the shown main window, resident memory after 10 s, and CPU time and
# context switches of the idle process over the following 60 s.
#   bench/startup_bench.sh [starts] [idle-runs]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
STARTS=${1:-9}
IDLE_RUNS=${2:-3}
BUILD="$ROOT/build-bench"
"$ROOT/scripts/build.sh" "$BUILD" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BUILD_TESTS=OFF \
  -DQUORVANE_BUILD_BENCHMARKS=ON >/dev/null

WORK=$(mktemp -d)
XVFB_PIDS=()
PROGRAM_PIDS=()
cleanup() {
  for p in "${PROGRAM_PIDS[@]}" "${XVFB_PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$WORK/app" "$WORK/runtime" "$WORK/config"
chmod 700 "$WORK/runtime"
cp "$BUILD/ui/quorvane" "$WORK/app/quorvane"
export XDG_RUNTIME_DIR="$WORK/runtime" XDG_CONFIG_HOME="$WORK/config"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

TICK=$(getconf CLK_TCK)

# Quorvane with an argument that neither hides it nor opens About, so both
# programs show one plain window.
declare -A TITLE=([quorvane]="Quorvane 1.5" [minimal]="Minimal tray window")
declare -A COMMAND=([quorvane]="$WORK/app/quorvane x" [minimal]="$BUILD/bench/minimal_tray_window")

# Starts an Xvfb on a free display and sets XNUM to its number.
start_xvfb() {
  local out="$WORK/xvfb.$RANDOM" i
  : >"$out"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$out" >/dev/null 2>&1 &
  XVFB_PIDS+=($!)
  for ((i = 0; i < 100; i++)); do
    XNUM=$(tr -dc 0-9 <"$out")
    [[ -n "$XNUM" ]] && return 0
    sleep 0.05
  done
  echo "Xvfb did not start" >&2
  return 1
}

stop_xvfb() {
  kill "${XVFB_PIDS[-1]}" 2>/dev/null || true
  wait "${XVFB_PIDS[-1]}" 2>/dev/null || true
  unset 'XVFB_PIDS[-1]'
}

# Prints "<pid> <ms>" for a start of program $1 on display $2.
launch() {
  # shellcheck disable=SC2086
  DISPLAY=":$2" "$BUILD/bench/map_watch" "${TITLE[$1]}" ${COMMAND[$1]}
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
switches() { cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}'; }
rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }

median() { sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

declare -A START_MS RSS CPU_MS CSW

echo "start-up: $STARTS starts of each program" >&2
for ((run = 0; run < STARTS; run++)); do
  for prog in quorvane minimal; do
    start_xvfb
    read -r pid ms < <(launch "$prog" "$XNUM")
    PROGRAM_PIDS+=("$pid")
    START_MS[$prog]+="$ms "
    kill -TERM "$pid" 2>/dev/null || true
    while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
    stop_xvfb
  done
done

echo "idle: $IDLE_RUNS runs of 70 s, both programs side by side" >&2
for ((run = 0; run < IDLE_RUNS; run++)); do
  declare -A PID=()
  for prog in quorvane minimal; do
    start_xvfb
    read -r pid _ < <(launch "$prog" "$XNUM")
    PROGRAM_PIDS+=("$pid")
    PID[$prog]=$pid
  done
  sleep 10
  declare -A C0=() S0=()
  for prog in quorvane minimal; do
    RSS[$prog]+="$(rss_kib "${PID[$prog]}") "
    C0[$prog]=$(cpu_ticks "${PID[$prog]}")
    S0[$prog]=$(switches "${PID[$prog]}")
  done
  sleep 60
  for prog in quorvane minimal; do
    CPU_MS[$prog]+="$(((($(cpu_ticks "${PID[$prog]}") - C0[$prog]) * 1000) / TICK)) "
    CSW[$prog]+="$(($(switches "${PID[$prog]}") - S0[$prog])) "
    kill -TERM "${PID[$prog]}" 2>/dev/null || true
  done
  sleep 0.5
  stop_xvfb
  stop_xvfb
done

row() { # label, name of the figures' array
  local -n figures=$2
  local q m
  q=$(tr ' ' '\n' <<<"${figures[quorvane]}" | grep . | median)
  m=$(tr ' ' '\n' <<<"${figures[minimal]}" | grep . | median)
  printf '%-36s %12s %12s %8s\n' "$1" "$q" "$m" "$(awk -v q="$q" -v m="$m" 'BEGIN {printf (m > 0) ? "%+.0f%%" : "-", (q - m) * 100 / m}')"
}
echo
printf '%-36s %12s %12s %8s\n' "median of runs" "quorvane" "minimal Qt" "diff"
row "time to shown main window (ms)" 'START_MS'
row "resident memory after 10 s (KiB)" 'RSS'
row "CPU time, 60 s idle (ms)" 'CPU_MS'
row "context switches, 60 s idle" 'CSW'
