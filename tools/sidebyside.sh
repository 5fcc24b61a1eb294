#!/usr/bin/env bash
# Measures any windowed program under a virtual display the same way, so the game can be set
# beside another SDL game on the same machine: the program's own CPU over seconds 10-20 after
# its start (percent of one core; the X server's share is not counted) and its peak RSS.
# Usage: tools/sidebyside.sh CMD [ARGS...]   e.g. tools/sidebyside.sh build/release/puka --scene Menu
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 CMD [ARGS...]" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (package xvfb)" >&2; exit 2; }
export SIDEBYSIDE_HZ; SIDEBYSIDE_HZ=$(getconf CLK_TCK)
xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
    "$@" >/dev/null 2>&1 &
    pid=$!
    ticks() { awk "{print \$14 + \$15}" "/proc/$pid/stat"; }
    sleep 10; t0=$(ticks); s0=$(date +%s.%N)
    sleep 10; t1=$(ticks); s1=$(date +%s.%N)
    hwm=$(awk "/VmHWM/ {print \$2}" "/proc/$pid/status")
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
    awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v hz="$SIDEBYSIDE_HZ" -v hwm="$hwm" -v cmd="$1" \
        "BEGIN { printf \"%s: CPU s10-20 %.1f %% of a core, peak RSS %.1f MB\n\", cmd, 100 * (t1 - t0) / hz / (s1 - s0), hwm / 1024 }"
' sidebyside "$@"
