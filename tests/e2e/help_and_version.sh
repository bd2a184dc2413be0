#!/usr/bin/env bash
# --help and --version print and end with 0 without a display, while another
# instance runs, and show no box and make no window.
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
e2e_setup
e2e_start
e2e_wait_for_log "enable-shutdown-privilege" 15

for option in --version -v --help -h "/auto --help"; do
  RC=0
  # shellcheck disable=SC2086
  env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$APP/quorvane" $option >"$WORK/info.out" 2>"$WORK/info.err" || RC=$?
  [[ $RC == 0 ]] || { echo "FAIL: '$option' ended with $RC:" >&2; cat "$WORK/info.out" "$WORK/info.err" >&2; exit 1; }
  case $option in
    *-v*) expected='^Quorvane [0-9]+\.[0-9]+\.[0-9]+$' ;;
    *) expected='^Usage: .*quorvane \[options\] \[/auto\]$' ;;
  esac
  grep -qE "$expected" "$WORK/info.out" || { echo "FAIL: '$option' printed:" >&2; cat "$WORK/info.out" >&2; exit 1; }
  [[ ! -s "$WORK/info.err" ]] || { echo "FAIL: '$option' wrote to stderr:" >&2; cat "$WORK/info.err" >&2; exit 1; }
done
# The manual page names every option that --help lists.
"$APP/quorvane" --help | grep -oE '^ +(-[a-z], )?--[a-z]+' | grep -oE -- '--[a-z]+' >"$WORK/options"
[[ $(wc -l <"$WORK/options") -ge 10 ]] || { echo "FAIL: --help lists too few options" >&2; exit 1; }
while read -r option; do
  grep -qF -- "\\-\\-${option#--}" "$QUORVANE_SOURCE_DIR/resources/linux/quorvane.1" ||
    { echo "FAIL: the manual page lacks $option" >&2; exit 1; }
done <"$WORK/options"
if grep -q '^message ' "$SIM/calls.log"; then
  echo "FAIL: a box was shown:" >&2
  cat "$SIM/calls.log" >&2
  exit 1
fi
[[ $(grep -c '^enable-shutdown-privilege$' "$SIM/calls.log") == 1 ]] || { echo "FAIL: another instance started" >&2; exit 1; }
e2e_signal_and_wait TERM
echo PASS
