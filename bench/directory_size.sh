#!/usr/bin/env bash
# Times the directory walk (LinuxDirectorySize, mask "*") against
# `du -s --apparent-size -B1` on a generated tree of at least 200,000 files
# in nested folders, with a warm cache, alternating the two tools, and checks
# the walk's byte total against the sum of `find -type f -printf '%s\n'`.
#
#   bench/directory_size.sh            # build dir: build/ (or $ZOVORAD_BUILD)
#   FILES=400000 RUNS=9 bench/directory_size.sh
#
# Prints the median time of each tool and their ratio (walk / du); below 1.0
# the walk is faster.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${ZOVORAD_BUILD:-$ROOT/build}
FILES=${FILES:-200000}
RUNS=${RUNS:-7}
DRIVER="$BUILD/bench/zovorad_dirsize_bench"

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD" --target zovorad_dirsize_bench >/dev/null

TREE=$(mktemp -d "${TMPDIR:-/tmp}/zovorad-bench-XXXXXX")
trap 'rm -rf "$TREE"' EXIT

# Folders three levels deep, files at every level, sparse files of varied
# sizes (no data is written, so the tree is made in seconds).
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

expected=$(find "$TREE" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%.0f\n", s }')
got=$("$DRIVER" "$TREE" '*')
got1=$("$DRIVER" "$TREE" '*' 1)
if [ "$got" != "$expected" ] || [ "$got1" != "$expected" ]; then
    echo "MISMATCH: walk $got (one thread $got1), find $expected" >&2
    exit 1
fi
echo "byte total: $got (matches find)"

now() { date +%s%N; }
time_of() { # prints the nanoseconds a command takes, its output discarded
    local start end
    start=$(now)
    "$@" >/dev/null
    end=$(now)
    echo $((end - start))
}

# Warm the cache for both tools.
du -s --apparent-size -B1 "$TREE" >/dev/null
"$DRIVER" "$TREE" '*' >/dev/null

walk=() walk1=() du=()
for ((i = 0; i < RUNS; i++)); do
    walk+=("$(time_of "$DRIVER" "$TREE" '*')")
    walk1+=("$(time_of "$DRIVER" "$TREE" '*' 1)")
    du+=("$(time_of du -s --apparent-size -B1 "$TREE")")
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
mw=$(median "${walk[@]}")
mw1=$(median "${walk1[@]}")
md=$(median "${du[@]}")
awk -v w="$mw" -v w1="$mw1" -v d="$md" -v runs="$RUNS" 'BEGIN {
    printf "median of %d runs: walk %.1f ms, walk on one thread %.1f ms, du %.1f ms\n", runs, w / 1e6, w1 / 1e6, d / 1e6
    printf "ratio walk/du: %.2f (one thread: %.2f)\n", w / d, w1 / d
}'
