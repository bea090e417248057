#!/usr/bin/env bash
# Times the Windows directory walk (WindowsDirectorySize, mask "*", its
# default threads) against a plain recursive FindFirstFileW walker under
# Wine, on a generated tree on Wine's C: drive, and prints the ratio
# walk/plain (below 1.0 the walk is faster). Both must find the same bytes
# and files.
#
#   bench/windows_walk.sh                   # 20,000 files, 5 runs each
#   FILES=50000 RUNS=9 bench/windows_walk.sh
#
# Needs the cross-build (scripts/test-windows makes it) in build-windows/ or
# $ZOVORAD_WINDOWS_BUILD. Under Wine every listing goes through Wine's
# emulation of the Windows file API over the Linux file system, so the
# figure says how the two walkers compare there, not on a Windows disk.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZOVORAD_WINDOWS_BUILD:-$root/build-windows}
files=${FILES:-20000}
runs=${RUNS:-5}
program="$build/bench/zovorad_windows_walk_bench.exe"
if [ ! -f "$program" ]; then
    echo "no $program: run scripts/test-windows first" >&2
    exit 1
fi
run() { "$root/scripts/wine-run" "$build" "$@"; }

tree='C:\zovorad-walk-bench'
unix_tree="$build/wineprefix/drive_c/zovorad-walk-bench"
trap 'rm -rf "$unix_tree"' EXIT
rm -rf "$unix_tree"
run "$program" --make "$tree" "$files"
echo "tree: $files files below $tree; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
run "$program" "$tree" "$runs" | tr -d '\r'
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
