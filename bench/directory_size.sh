#!/usr/bin/env bash
# Times the directory walk (LinuxDirectorySize, mask "*") against
# `du -s --apparent-size -B1` and `gdu -n -s -a`, runs alternating between
# the tools, and checks the walk's byte total and file count against the sum
# and count that `find` gives for the files and links of the tree.
#
#   bench/directory_size.sh             # a generated tree of 200,000 files
#   TREE=/usr bench/directory_size.sh   # a given folder
#   COLD=1 bench/directory_size.sh      # cold cache (as root)
#   FILES=400000 RUNS=9 THREADS=4 bench/directory_size.sh
#
# The generated tree holds folders three levels deep with files at every
# level (sparse files of varied sizes, so it is made in seconds).
#
# COLD=1 empties the page, dentry and inode caches (sync, then
# echo 3 > /proc/sys/vm/drop_caches) before every timed run of every tool:
# each run then reads the whole tree from the disk. This slows down
# everything else running on the machine for a moment.
#
# PRIORITY=1 (as root) runs everything in a session of its own whose
# scheduling group has the highest weight (autogroup nice -20): every tool
# alike then gets the processors much as on a quiet machine, when other
# sessions keep them busy. Say so with the figures.
#
# THREADS sets the walk's threads (default: the walk's own choice). The build
# directory is build/ or $ZOVORAD_BUILD. gdu (Debian's package) is installed
# when missing.
#
# Prints the median time of each tool, the ratios walk/du and walk/gdu
# (below 1.0 the walk is faster) and the load of the machine before and
# after the runs: other work on the machine distorts the figures.
set -euo pipefail

# shellcheck source=priority.sh
source "$(dirname "$0")/priority.sh"

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${ZOVORAD_BUILD:-$ROOT/build}
FILES=${FILES:-200000}
COLD=${COLD:-0}
THREADS=${THREADS:-0}
TREE=${TREE:-}
if [ "$COLD" = 1 ]; then
    RUNS=${RUNS:-5}
else
    RUNS=${RUNS:-7}
fi
DRIVER="$BUILD/bench/zovorad_dirsize_bench"

if [ "$COLD" = 1 ] && [ "$(id -u)" != 0 ]; then
    echo "COLD=1 needs root: only root may drop the caches" >&2
    exit 2
fi
if ! command -v gdu >/dev/null; then
    if [ "$(id -u)" != 0 ]; then
        echo "gdu is missing; install it: apt-get install gdu" >&2
        exit 2
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y gdu >/dev/null
fi

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD" --target zovorad_dirsize_bench >/dev/null

if [ -z "$TREE" ]; then
    TREE=$(mktemp -d "${TMPDIR:-/tmp}/zovorad-bench-XXXXXX")
    trap 'rm -rf "$TREE"' EXIT
    python3 - "$TREE" "$FILES" <<'PY'
import os, random, sys
root, total = sys.argv[1], int(sys.argv[2])
rng = random.Random(2024)
made = 0
def make_files(folder, count):
    global made
    for i in range(count):
        if made >= total:
            return
        fd = os.open(os.path.join(folder, "f%05d.%s" % (i, rng.choice(("txt", "dat", "bin", "log")))),
                     os.O_WRONLY | os.O_CREAT, 0o644)
        os.ftruncate(fd, rng.choice((0, rng.randrange(1, 4096), rng.randrange(4096, 1 << 20),
                                     rng.randrange(1 << 20, 1 << 31))))
        os.close(fd)
        made += 1
top = 0
while made < total:
    a = os.path.join(root, "top%03d" % top)
    os.mkdir(a)
    make_files(a, 20)
    for j in range(25):
        b = os.path.join(a, "sub%02d" % j)
        os.mkdir(b)
        make_files(b, 10)
        for k in range(4):
            c = os.path.join(b, "leaf%d" % k)
            os.mkdir(c)
            make_files(c, rng.randrange(60, 140))
    top += 1
print("tree: %d files, %d top folders" % (made, top), file=sys.stderr)
PY
    # Written out before any timing: a writeback under way would slow every
    # tool.
    sync
    echo "tree: generated, $FILES files"
else
    echo "tree: $TREE"
fi

# The walk measures files and links as themselves; so do this sum and count.
expected=$(find "$TREE" \( -type f -o -type l \) -printf '%s\n' |
    awk '{ s += $1; n++ } END { printf "%.0f %d\n", s, n }')
got=$("$DRIVER" "$TREE" '*' "$THREADS")
got1=$("$DRIVER" "$TREE" '*' 1)
if [ "$got" != "$expected" ] || [ "$got1" != "$expected" ]; then
    echo "MISMATCH: walk $got (one thread $got1), find $expected" >&2
    exit 1
fi
echo "byte total and files: $got (match find)"

now() { date +%s%N; }
time_of() { # prints the nanoseconds a command takes, its output discarded
    local start end
    if [ "$COLD" = 1 ]; then
        sync
        echo 3 >/proc/sys/vm/drop_caches
    fi
    start=$(now)
    "$@" >/dev/null
    end=$(now)
    echo $((end - start))
}

run_walk() { "$DRIVER" "$TREE" '*' "$THREADS"; }
run_du() { du -s --apparent-size -B1 "$TREE"; }
run_gdu() { gdu -n -s -a "$TREE"; }

if [ "$COLD" != 1 ]; then
    # Warm the caches for every tool.
    run_walk >/dev/null
    run_du >/dev/null
    run_gdu >/dev/null
fi

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
walk=() du=() gdu=()
for ((i = 0; i < RUNS; i++)); do
    walk+=("$(time_of run_walk)")
    du+=("$(time_of run_du)")
    gdu+=("$(time_of run_gdu)")
done
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
mw=$(median "${walk[@]}")
md=$(median "${du[@]}")
mg=$(median "${gdu[@]}")
cache=warm
[ "$COLD" = 1 ] && cache=cold
awk -v w="$mw" -v d="$md" -v g="$mg" -v runs="$RUNS" -v cache="$cache" -v threads="$THREADS" 'BEGIN {
    printf "%s cache, median of %d runs: walk %.1f ms (threads %s), du %.1f ms, gdu %.1f ms\n",
        cache, runs, w / 1e6, threads == 0 ? "default" : threads, d / 1e6, g / 1e6
    printf "ratio walk/du: %.3f, walk/gdu: %.3f\n", w / d, w / g
}'
