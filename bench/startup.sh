#!/usr/bin/env bash
# Prints the median time from process start to the first shown main window,
# over whole runs of zovorad_startup_bench under one Xvfb server.
#   bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
RUNS=${2:-15}
BENCH=$BUILD/bench/zovorad_startup_bench
if [ ! -x "$BENCH" ]; then
    echo "error: $BENCH not built (cmake --build $BUILD --target zovorad_startup_bench)" >&2
    exit 1
fi

# One X server for every run, on a free display number.
DISPLAY_NUMBER=99
while [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] || [ -e "/tmp/.X$DISPLAY_NUMBER-lock" ]; do
    DISPLAY_NUMBER=$((DISPLAY_NUMBER + 1))
done
Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
trap 'kill "$XVFB" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] && break
    sleep 0.05
done
export DISPLAY=":$DISPLAY_NUMBER"
export QT_QPA_PLATFORM=xcb

# One warm-up run (files into the page cache), then the timed runs: the
# wall-clock time of each whole run, and the processor time it used (user
# and system), which depends less on what else the machine is doing.
"$BENCH" >/dev/null 2>&1
TIMEFORMAT='%3R %3U %3S'
RESULTS=$(mktemp)
trap 'kill "$XVFB" 2>/dev/null || true; rm -f "$RESULTS"' EXIT
for _ in $(seq 1 "$RUNS"); do
    { time "$BENCH" >/dev/null 2>&1; } 2>>"$RESULTS"
done
awk -v runs="$RUNS" '
    function median(a, n,    i, j, t) {
        for (i = 2; i <= n; i++) {
            t = a[i]
            for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]
            a[j + 1] = t
        }
        return (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    { wall[NR] = $1 * 1000; cpu[NR] = ($2 + $3) * 1000 }
    END {
        w = median(wall, NR)
        printf "start-up to first shown window: median %.0f ms wall clock (min %.0f, max %.0f), ",
               w, wall[1], wall[NR]
        printf "median %.0f ms processor time, over %d runs\n", median(cpu, NR), runs
    }' "$RESULTS"
