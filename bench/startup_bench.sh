#!/usr/bin/env bash
# Whole-process cost of Quorvane beside a minimal Qt 6 program (a window with
# a tray icon and a 1-second timer), each on its own headless X server with a
# stand-in tray, Quorvane on the simulated machine:
#   - time from start to the first mapped window,
#   - resident memory after settling,
#   - CPU time per idle minute and wake-ups (voluntary context switches of
#     all threads) per second while idle,
# for an empty schedule, 20 active clocks of every kind (window hidden in the
# tray, and shown with its counters running) and 10,000 active clocks.
# Starts are interleaved program by program; the idle runs put every case
# beside the minimal program in the same round. Figures are medians.
#   bench/startup_bench.sh [--quick] [--starts N] [--rounds N] [--idle SECONDS] [--settle SECONDS]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)

# Settling outlasts the one-off work of the first half-minute (Qt expires
# the pictures its style cached while drawing the first window 30 s later),
# so that the idle figures are the steady state.
STARTS=9 ROUNDS=3 IDLE=60 SETTLE=40
while (($#)); do
  case "$1" in
  --quick) STARTS=3 ROUNDS=1 IDLE=15 SETTLE=5 ;;
  --starts) STARTS=$2 && shift ;;
  --rounds) ROUNDS=$2 && shift ;;
  --idle) IDLE=$2 && shift ;;
  --settle) SETTLE=$2 && shift ;;
  *)
    sed -n '2,13p' "$0" >&2
    exit 2
    ;;
  esac
  shift
done

BUILD="$ROOT/build-bench"
"$ROOT/scripts/build.sh" "$BUILD" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BUILD_TESTS=OFF \
  -DQUORVANE_BUILD_BENCHMARKS=ON >/dev/null

WORK=$(mktemp -d)
BACKGROUND=()
cleanup() {
  local p
  for p in "${BACKGROUND[@]}"; do kill "$p" 2>/dev/null || true; done
  [[ -n "${BUS_PID:-}" ]] && kill "$BUS_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# Neither program may reach the user's buses or settings. A desktop has a
# session bus; without one, Qt would start a bus of its own at every start.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$WORK/no-system-bus"
read -r DBUS_SESSION_BUS_ADDRESS BUS_PID < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -sd' ')
export DBUS_SESSION_BUS_ADDRESS

# The cases: a label, the schedule's size, the argument (/auto hides the
# window into the tray once it has been shown; x leaves it shown).
CASES=(minimal empty clocks20 shown20 clocks10000)
declare -A LABEL=(
  [minimal]="minimal Qt tray window, 1 s timer"
  [empty]="Quorvane, empty schedule, hidden"
  [clocks20]="Quorvane, 20 active clocks, hidden"
  [shown20]="Quorvane, 20 active clocks, shown"
  [clocks10000]="Quorvane, 10,000 active clocks, hidden"
)
declare -A CLOCKS=([empty]=0 [clocks20]=20 [shown20]=20 [clocks10000]=10000)
declare -A ARGUMENT=([empty]=/auto [clocks20]=/auto [shown20]=x [clocks10000]=/auto)
# The window shown first by each program, which the start is timed to.
declare -A TITLE=([minimal]="Minimal tray window")

# A fresh home for one start of a case: executable, runtime, configuration
# and simulated-machine folders, the schedule in the last.
prepare_home() { # case, folder
  local home=$2
  rm -rf "$home"
  mkdir -p "$home/app" "$home/runtime" "$home/config" "$home/sim"
  chmod 700 "$home/runtime"
  [[ $1 == minimal ]] && return 0
  cp "$BUILD/ui/quorvane" "$home/app/quorvane"
  echo "1 100" >"$home/sim/power" # on mains power, full
  if ((CLOCKS[$1] > 0)); then
    cp "$WORK/schedule.${CLOCKS[$1]}" "$home/sim/operations.list"
  fi
}

# Starts an Xvfb with a stand-in tray on a free display; sets XNUM.
start_display() {
  local out="$WORK/xvfb.$RANDOM" i
  : >"$out"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$out" >/dev/null 2>&1 &
  BACKGROUND+=($!)
  XNUM=
  for ((i = 0; i < 200; i++)); do
    XNUM=$(tr -dc 0-9 <"$out")
    [[ -n "$XNUM" ]] && break
    sleep 0.05
  done
  [[ -n "$XNUM" ]] || { echo "Xvfb did not start" >&2 && exit 1; }
  local ready="$WORK/tray.$XNUM"
  DISPLAY=":$XNUM" "$BUILD/bench/tray_host" >"$ready" 2>/dev/null &
  BACKGROUND+=($!)
  for ((i = 0; i < 200; i++)); do
    grep -q ready "$ready" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "the stand-in tray did not start" >&2
  exit 1
}

# Ends every Xvfb and tray still running.
stop_displays() {
  local p
  for p in "${BACKGROUND[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${BACKGROUND[@]}"; do wait "$p" 2>/dev/null || true; done
  BACKGROUND=()
}

# Starts case $1 with its home $2 on display $3; prints "<pid> <ms>".
launch() {
  local home=$2 command
  if [[ $1 == minimal ]]; then
    command=("$BUILD/bench/minimal_tray_window")
  else
    command=("$home/app/quorvane" "${ARGUMENT[$1]}")
  fi
  DISPLAY=":$3" HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_CONFIG_HOME="$home/config" \
    QUORVANE_PLATFORM=simulated QUORVANE_SIM_DIR="$home/sim" \
    "$BUILD/bench/map_watch" "${TITLE[$1]:-Quorvane 1.5}" "${command[@]}"
}

end_program() {
  kill -TERM "$1" 2>/dev/null || true
  local i
  for ((i = 0; i < 100 && $(kill -0 "$1" 2>/dev/null && echo 1 || echo 0); i++)); do sleep 0.05; done
  kill -KILL "$1" 2>/dev/null || true
}

# CPU nanoseconds and voluntary context switches of all threads of a process.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {print n + 0}'; }
wakeups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'; }
rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
load1() { cut -d' ' -f1 /proc/loadavg; }

median() { sort -g | awk '{a[NR] = $1} END {if (NR == 0) print "-"; else print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

declare -A START_MS=() RSS=() CPU_MIN=() WAKE_S=()
LOADS=()

for n in 20 10000; do
  HOME="$WORK" "$BUILD/bench/make_schedule" "$n" "$WORK/schedule.$n"
done

echo "start-up: $STARTS rounds of one start per program" >&2
for ((run = 0; run < STARTS; run++)); do
  for c in minimal empty clocks20 clocks10000; do
    start_display
    prepare_home "$c" "$WORK/home.$c"
    read -r pid ms < <(launch "$c" "$WORK/home.$c" "$XNUM")
    START_MS[$c]+="$ms "
    end_program "$pid"
    stop_displays
  done
  LOADS+=("$(load1)")
done
START_MS[shown20]=${START_MS[clocks20]}

echo "idle: $ROUNDS rounds of ${SETTLE} s settling and ${IDLE} s idle, every case side by side" >&2
for ((run = 0; run < ROUNDS; run++)); do
  declare -A PID=() C0=() W0=()
  for c in "${CASES[@]}"; do
    start_display
    prepare_home "$c" "$WORK/home.$c"
    read -r pid _ < <(launch "$c" "$WORK/home.$c" "$XNUM")
    PID[$c]=$pid
  done
  sleep "$SETTLE"
  for c in "${CASES[@]}"; do
    RSS[$c]+="$(rss_kib "${PID[$c]}") "
    C0[$c]=$(cpu_ns "${PID[$c]}")
    W0[$c]=$(wakeups "${PID[$c]}")
  done
  LOADS+=("$(load1)")
  sleep "$IDLE"
  for c in "${CASES[@]}"; do
    if ! kill -0 "${PID[$c]}" 2>/dev/null; then
      echo "${LABEL[$c]} ended during the idle run" >&2
      exit 1
    fi
    CPU_MIN[$c]+="$(awk -v a="${C0[$c]}" -v b="$(cpu_ns "${PID[$c]}")" -v s="$IDLE" 'BEGIN {printf "%.2f", (b - a) / 1e6 * 60 / s}') "
    WAKE_S[$c]+="$(awk -v a="${W0[$c]}" -v b="$(wakeups "${PID[$c]}")" -v s="$IDLE" 'BEGIN {printf "%.2f", (b - a) / s}') "
  done
  LOADS+=("$(load1)")
  for c in "${CASES[@]}"; do end_program "${PID[$c]}"; done
  stop_displays
done

figure() { tr ' ' '\n' <<<"$1" | grep . | median; }
ratio() { awk -v q="$1" -v m="$2" 'BEGIN {if (q == "-" || m == "-" || m <= 0) print "-"; else printf "%.2fx", q / m}'; }

declare -A MED=()
for c in "${CASES[@]}"; do
  for measure in START_MS RSS CPU_MIN WAKE_S; do
    declare -n figures=$measure
    MED[$c.$measure]=$(figure "${figures[$c]:-}")
    unset -n figures
  done
done

echo
echo "Medians; ratios against the minimal program. $STARTS starts each; $ROUNDS idle rounds of ${IDLE} s."
echo "| | start to window (ms) | RSS (KiB) | CPU per idle minute (ms) | wake-ups/s |"
echo "|---|---|---|---|---|"
for c in "${CASES[@]}"; do
  row="| ${LABEL[$c]} "
  for measure in START_MS RSS CPU_MIN WAKE_S; do
    value=${MED[$c.$measure]}
    if [[ $c == minimal ]]; then
      row+="| $value "
    else
      row+="| $value ($(ratio "$value" "${MED[minimal.$measure]}")) "
    fi
  done
  echo "$row|"
done
echo

# The goals, each against the minimal program of the same run.
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN {print (v != "-" && limit != "-" && v <= limit) ? "met" : "not met"}'; }
times() { awk -v m="$1" -v f="$2" 'BEGIN {if (m == "-") print "-"; else print m * f}'; }
goal() { # text, value, limit
  echo "| $1 | $2 against at most $3: $(verdict "$2" "$3") |"
}
M_CPU=${MED[minimal.CPU_MIN]} M_WAKE=${MED[minimal.WAKE_S]} M_START=${MED[minimal.START_MS]} M_RSS=${MED[minimal.RSS]}
echo
echo "| goal | result |"
echo "|---|---|"
goal "nothing armed: wake-ups/s" "${MED[empty.WAKE_S]}" 0.05
goal "nothing armed: CPU per idle minute (ms), at most the minimal's" "${MED[empty.CPU_MIN]}" "$M_CPU"
goal "20 clocks hidden: wake-ups/s, at most the minimal's" "${MED[clocks20.WAKE_S]}" "$M_WAKE"
goal "20 clocks hidden: CPU per idle minute (ms), at most 1.3x" "${MED[clocks20.CPU_MIN]}" "$(times "$M_CPU" 1.3)"
goal "20 clocks shown: CPU per idle minute (ms), at most 2x" "${MED[shown20.CPU_MIN]}" "$(times "$M_CPU" 2)"
goal "10,000 clocks: CPU per idle minute (ms), at most 30x" "${MED[clocks10000.CPU_MIN]}" "$(times "$M_CPU" 30)"
for c in empty clocks20 clocks10000; do
  goal "${LABEL[$c]}: start to window (ms), at most 1.3x" "${MED[$c.START_MS]}" "$(times "$M_START" 1.3)"
done
for c in empty clocks20 shown20 clocks10000; do
  goal "${LABEL[$c]}: RSS (KiB), at most 1.2x" "${MED[$c.RSS]}" "$(times "$M_RSS" 1.2)"
done
echo
printf 'machine: %s cores; 1-minute load average during the run: min %s, median %s, max %s\n' "$(nproc)" \
  "$(printf '%s\n' "${LOADS[@]}" | sort -g | head -1)" "$(printf '%s\n' "${LOADS[@]}" | median)" \
  "$(printf '%s\n' "${LOADS[@]}" | sort -g | tail -1)"
