#!/usr/bin/env bash
# An idle clock whose span the idle time stays beside fires once, not in
# every tick; input that resets the idle time lets it fire again.
set -euo pipefail
source "$QUORVANE_SOURCE_DIR/tests/e2e/lib.bash"
e2e_setup
export LC_ALL=C
e2e_write_list "$SIM/operations.list" '3,"Idle time<P align=""center""></P>",00:05:00,"",5,12,1,Lock,00:05:00,"",0'
echo 300200 >"$SIM/idle_ms"

e2e_start /auto
e2e_wait_for_log "lock" 10
sleep 3
[[ $(grep -cx lock "$SIM/calls.log") == 1 ]] || { echo "FAIL: not one lock in the stretch:" >&2; cat "$SIM/calls.log" >&2; exit 1; }
echo 400 >"$SIM/idle_ms"
sleep 2
echo 299800 >"$SIM/idle_ms"
for ((i = 0; i < 50; i++)); do
  (($(grep -cx lock "$SIM/calls.log") >= 2)) && break
  sleep 0.1
done
sleep 2
[[ $(grep -cx lock "$SIM/calls.log") == 2 ]] || { echo "FAIL: not one more lock after input:" >&2; cat "$SIM/calls.log" >&2; exit 1; }
e2e_stop
echo PASS
