#!/usr/bin/env bash
# The Windows program's start-up under Wine (null graphics driver, the
# build's own prefix): milliseconds from its process's creation to the main
# window shown, over RUNS runs (default 5), with the median.
#   bench/startup_windows.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-windows}")
cmake --build "$build" --target zovorad_win32_startup_bench >/dev/null
runs=${RUNS:-5}
times=()
for _ in $(seq 1 "$runs"); do
    times+=("$(timeout 60 "$root/scripts/wine-run" "$build" \
        "$build/bench/zovorad_win32_startup_bench.exe" | tr -d '\r')")
done
echo "start-up to the shown window (ms): ${times[*]}"
printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print "median:", a[int((NR + 1) / 2)], "ms" }'
