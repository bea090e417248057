#!/usr/bin/env bash
# How far the ETA is from real transfers: builds an emulated link inside a
# network namespace of its own, makes the estimate of each case first as a
# user would (the program's download measurement, directory walk and the
# way's preset numbers, efficiency 100 %), then times the real transfer and
# prints both with the error.
#
#   sudo bench/eta_accuracy.sh               # the whole matrix, 3 profiles
#   sudo QUICK=1 bench/eta_accuracy.sh       # 20 Mbit/s 10 ms, three ways
#   sudo CALIBRATE=1 bench/eta_accuracy.sh   # the ways' per-file numbers
#                                            # (see docs/DEVELOPING.md, How exact the
#                                            # ETA is)
#   sudo PROFILE="5 40" CASES="4kx2000:tar 200kb:rsync" bench/eta_accuracy.sh
#                                            # chosen cases on one profile
#                                            # (Mbit/s, one-way ms)
#
# The link: the namespace's loopback at MTU 1500 without TSO, GSO or GRO
# and with one frame per segment that TCP hands down, shaped by htb (a size
# table adds 24 bytes per packet, so that a full frame costs 1538 bytes as
# on Ethernet; packets under 128 bytes, the pure ACKs, go in a class of
# their own that is not shaped) and delayed one way by zovorad_link_delay
# on an NFQUEUE at the INPUT hook, at real-time priority. Both directions
# share the shaped class: an HTTP request takes from the rate as well.
# Every packet crosses the loopback once, so the round trip is twice the
# delay.
# Congestion control inside the namespace is the machine's default (a
# namespace may choose only among tcp_allowed_congestion_control, which is
# the machine's setting and stays as it is); CONGESTION=reno, for one,
# chooses another allowed one.
#
# The servers run inside the namespace on its loopback, with configuration
# files in a temporary folder: nginx (keep-alive, tcp_nodelay), an rsync
# daemon, and sshd with keys made for the run. The ways: a tar stream
# through nc (unpacked at the far end), the rsync daemon, rsync over SSH,
# HTTP on one kept connection (one curl for all files) and HTTP with a new
# connection per file (one curl, "Connection: close").
#
# Each case runs RUNS times, the median counts: by default 5 times on the
# 100 Mbit/s link, where a transfer of a second or less moves by a tenth
# from run to run with the processors' other work, and 3 times on the
# slower links, where it moves by a few hundredths of that. The runs go in
# rounds, every case of the link once a round. Error % is
# (estimate - actual) / actual. The closing lines, one per profile and one
# for the run, read
#   profile 20mbit 10ms: 9 of 10 within 5 %, median 1.2 %, worst 6.3 %
#   all: 27 of 30 within 5 %, median 1.4 %, worst 9.8 %
# (median and worst of the absolute errors). The script writes records of
# the cases and their runs; zovorad_eta_summary makes every figure from
# them (KEEP_RECORDS=FILE keeps them for it).
#
# Needs root (namespaces, tc, iptables inside the namespace, real-time
# priority); installs missing Debian packages. Never touches the machine's
# own interfaces or firewall: every network command runs inside the
# namespace, which is deleted at the end with every process started here.
# Other work on the machine distorts the figures: the load is printed, and
# zovorad_stall_watch notes the time the host takes the processors away (on
# a virtual machine the host may stop a processor for a tenth of a second
# at a time, which neither the load nor the steal time shows). A transfer
# that lost more than STALL_LIMIT % (default 2) of its time so, summed over
# the processors, is unsteady: its case runs again in extra rounds at the
# end of its link (at most as many as the link's rounds, within
# EXTRA_SECONDS, by default a third of the rounds' time), and a case's
# median takes its steady runs, then its least disturbed others if it has
# too few. The table marks the unsteady runs and the closing lines count
# them.
# PRIORITY=1 runs everything in a session of its own whose scheduling group
# has the highest weight (autogroup nice -20): the transfers then get the
# processors much as on a quiet machine while other sessions keep them
# busy. Say so with the figures.
set -euo pipefail

# shellcheck source=priority.sh
source "$(dirname "$0")/priority.sh"

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${ZOVORAD_BUILD:-$ROOT/build}
QUICK=${QUICK:-0}
CALIBRATE=${CALIBRATE:-0}
RUNS=${RUNS:-}
CONGESTION=${CONGESTION:-}
MEASURE_SECONDS=${MEASURE_SECONDS:-5}
STALL_LIMIT=${STALL_LIMIT:-2}
EXTRA_SECONDS=${EXTRA_SECONDS:-}
# Longest time of one transfer before the run is given up.
CASE_TIMEOUT=${CASE_TIMEOUT:-300}
# A file to keep the run's records in, for zovorad_eta_summary.
KEEP_RECORDS=${KEEP_RECORDS:-}

if [ "$(id -u)" != 0 ]; then
    echo "eta_accuracy.sh needs root: it builds a network namespace" >&2
    exit 2
fi
case "$RUNS" in *[!0-9]* | 0) echo "RUNS must be a whole number from 1" >&2; exit 2 ;; esac
case "$EXTRA_SECONDS" in *[!0-9]*) echo "EXTRA_SECONDS must be a whole number" >&2; exit 2 ;; esac
if ! awk -v l="$STALL_LIMIT" 'BEGIN { exit !(l ~ /^[0-9]+(\.[0-9]+)?$/) }'; then
    echo "STALL_LIMIT must be a percentage" >&2
    exit 2
fi

# shellcheck source=../scripts/setup.sh
source "$ROOT/scripts/setup.sh"
zovorad_install_packages iptables ethtool rsync netcat-openbsd openssh-server openssh-client \
    nginx curl procps python3 >/dev/null

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD" --target zovorad_link_delay zovorad_eta_driver zovorad_stall_watch \
    zovorad_eta_summary >/dev/null
DELAYER=$BUILD/bench/zovorad_link_delay
STALL_WATCH=$BUILD/bench/zovorad_stall_watch
DRIVER=$BUILD/bench/zovorad_eta_driver
SUMMARY=$BUILD/bench/zovorad_eta_summary

WORK=$(mktemp -d "${TMPDIR:-/tmp}/zovorad-eta-XXXXXX")
NS=zovorad-eta-$$-$RANDOM
PIDS=()
DELAYER_PID=
MADE_SSHD_DIR=0

# The ids of the processes started here that have not been waited for: once
# waited for, an id may belong to anybody.
forget_pid() {
    local pid kept=()
    for pid in "${PIDS[@]}"; do
        [ "$pid" = "$1" ] || kept+=("$pid")
    done
    PIDS=("${kept[@]}")
}

# Ends one process started here, by its id: TERM, then KILL after 3 s.
stop_pid() {
    local pid=$1 i
    if kill -TERM "$pid" 2>/dev/null; then
        for ((i = 0; i < 30; i++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
    forget_pid "$pid"
}

cleanup() {
    local pid
    trap - EXIT INT TERM
    for pid in "${PIDS[@]}"; do
        stop_pid "$pid"
    done
    if ip netns list | grep -qw "^$NS"; then
        ip netns delete "$NS"
    fi
    if [ "$MADE_SSHD_DIR" = 1 ]; then
        rmdir /run/sshd 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'echo "eta_accuracy.sh: line $LINENO failed: $BASH_COMMAND" >&2' ERR
trap 'exit 130' INT TERM

# A command inside the namespace.
nsx() { ip netns exec "$NS" "$@"; }

# Starts a command inside the namespace in the background and keeps its id
# (ip netns exec and chrt exec the command: the id is the server's).
start_bg() {
    local log=$1
    shift
    ip netns exec "$NS" "$@" >"$log" 2>&1 &
    PIDS+=($!)
}

# Waits until something listens on the namespace's TCP port, at most 10 s.
wait_listening() {
    local port=$1 i
    for ((i = 0; i < 200; i++)); do
        if [ -n "$(nsx ss -Hltn "sport = :$port")" ]; then
            return 0
        fi
        sleep 0.05
    done
    echo "nothing listens on port $port after 10 s" >&2
    return 1
}

echo "load before: $(uptime)"
# At real-time priority below the delay program's: inside this machine
# only that may hold it back, and only for microseconds.
chrt -f 40 "$STALL_WATCH" 7200 >"$WORK/stalls" &
PIDS+=($!)

# ---- the namespace and its link ----------------------------------------

ip netns add "$NS"
nsx ip link set lo mtu 1500 up
nsx ethtool -K lo tso off gso off gro off >/dev/null
# TCP hands the device segments of many frames whatever the offloads say
# (they are cut into frames only after the qdisc), and the size table adds
# its overhead once per segment: one frame per segment, so that every frame
# pays its 24 bytes.
nsx ip link set lo gso_max_segs 1
if [ -n "$CONGESTION" ]; then
    nsx sysctl -q -w "net.ipv4.tcp_congestion_control=$CONGESTION"
fi
echo "congestion control: $(nsx sysctl -n net.ipv4.tcp_congestion_control)"
nsx iptables -A INPUT -j NFQUEUE --queue-num 0

# link_up MBIT DELAY_MS: the rate and the one-way delay of the link.
link_up() {
    local mbit=$1 delay=$2 i
    nsx tc qdisc del dev lo root 2>/dev/null || true
    nsx tc qdisc add dev lo root handle 1: stab overhead 24 htb default 10
    nsx tc class add dev lo parent 1: classid 1:10 htb rate "${mbit}mbit" ceil "${mbit}mbit" \
        quantum 1538
    nsx tc class add dev lo parent 1: classid 1:20 htb rate 10gbit ceil 10gbit quantum 1538
    # IPv4 total length below 128: pure ACKs and other small packets.
    nsx tc filter add dev lo parent 1: protocol ip prio 1 u32 match u16 0x0000 0xff80 at 2 \
        flowid 1:20
    if [ -n "$DELAYER_PID" ]; then
        stop_pid "$DELAYER_PID"
        cat "$WORK/delay.log"
    fi
    ip netns exec "$NS" chrt -f 50 "$DELAYER" 0 "$delay" >"$WORK/delay.log" 2>&1 &
    DELAYER_PID=$!
    PIDS+=("$DELAYER_PID")
    for ((i = 0; i < 100; i++)); do
        grep -q '^ready' "$WORK/delay.log" && return 0
        kill -0 "$DELAYER_PID" 2>/dev/null || break
        sleep 0.05
    done
    cat "$WORK/delay.log" >&2
    echo "the delay program did not start" >&2
    return 1
}

# ---- data sets -----------------------------------------------------------

DATA=$WORK/data
mkdir -p "$DATA"
chmod 755 "$WORK" "$DATA"
python3 - "$DATA" <<'PY'
import math, os, random, sys
root = sys.argv[1]
rng = random.Random(22)

def write(folder, sizes):
    os.makedirs(os.path.join(root, folder))
    for i, size in enumerate(sizes):
        with open(os.path.join(root, folder, "f%05d" % i), "wb") as f:
            f.write(rng.randbytes(size))

write("25mb", [25_000_000])
write("200kb", [200_000])
write("4kx2000", [4096] * 2000)
# Most a few KB (log-uniform 1 to 8 KB), 30 of them 16 KB to 1 MB, one 1 MB.
sizes = [int(math.exp(rng.uniform(math.log(1024), math.log(8192)))) for _ in range(1970)]
sizes += [int(math.exp(rng.uniform(math.log(16384), math.log(1 << 20)))) for _ in range(29)]
sizes.append(1 << 20)
rng.shuffle(sizes)
write("mixedx2000", sizes)
PY
# Subsets of the first N files (hard links), for the ways that pay round
# trips per file on slow links.
subset() {
    local from=$1 count=$2 to=$3
    mkdir "$DATA/$to"
    find "$DATA/$from" -type f | sort | awk -v n="$count" 'NR <= n' | xargs ln -t "$DATA/$to"
}
subset 4kx2000 500 4kx500
subset 4kx2000 200 4kx200
subset mixedx2000 500 mixedx500
subset mixedx2000 200 mixedx200
# The download measurement's file: sparse, far larger than any measurement
# reads.
truncate -s 4G "$DATA/measure.bin"

# ---- servers ---------------------------------------------------------------

HTTP_PORT=8080
RSYNC_PORT=8730
SSH_PORT=8022
TAR_PORT=9000
mkdir -p "$WORK/nginx"
cat >"$WORK/nginx.conf" <<EOF
daemon off;
user root root;
worker_processes 1;
pid $WORK/nginx/nginx.pid;
error_log $WORK/nginx/error.log;
events { worker_connections 1024; }
http {
    access_log off;
    client_body_temp_path $WORK/nginx/body;
    proxy_temp_path $WORK/nginx/proxy;
    fastcgi_temp_path $WORK/nginx/fastcgi;
    uwsgi_temp_path $WORK/nginx/uwsgi;
    scgi_temp_path $WORK/nginx/scgi;
    default_type application/octet-stream;
    sendfile on;
    tcp_nodelay on;
    keepalive_timeout 300;
    keepalive_requests 1000000;
    server {
        listen 127.0.0.1:$HTTP_PORT;
        root $DATA;
    }
}
EOF
start_bg "$WORK/nginx/stdout.log" nginx -c "$WORK/nginx.conf" -e "$WORK/nginx/error.log"

cat >"$WORK/rsyncd.conf" <<EOF
use chroot = no
log file = $WORK/rsyncd.log
[data]
    path = $DATA
    read only = yes
    uid = root
    gid = root
EOF
start_bg "$WORK/rsyncd.out" rsync --daemon --no-detach --config="$WORK/rsyncd.conf" \
    --address=127.0.0.1 --port="$RSYNC_PORT"

mkdir -p "$WORK/ssh"
ssh-keygen -q -t ed25519 -N '' -C zovorad-bench-host -f "$WORK/ssh/host_key"
ssh-keygen -q -t ed25519 -N '' -C zovorad-bench-client -f "$WORK/ssh/client_key"
cp "$WORK/ssh/client_key.pub" "$WORK/ssh/authorized_keys"
echo "[127.0.0.1]:$SSH_PORT $(cut -d' ' -f1,2 "$WORK/ssh/host_key.pub")" >"$WORK/ssh/known_hosts"
cat >"$WORK/ssh/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $SSH_PORT
HostKey $WORK/ssh/host_key
AuthorizedKeysFile $WORK/ssh/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PidFile none
# A home of the run's own: the far end's shell then reads no start-up files
# of the machine's user (root's may start whole tool chains).
SetEnv HOME=$WORK/ssh/home
EOF
mkdir -p "$WORK/ssh/home"
# sshd insists on its privilege separation folder.
if [ ! -d /run/sshd ]; then
    mkdir -m 755 /run/sshd
    MADE_SSHD_DIR=1
fi
# OpenSSH's buffers grow and shrink with the data. With glibc's allocator
# thresholds as they start, a buffer that grows past a quarter of a MB gets
# a fresh mapping at every step of 32 KB, copied, and the old one unmapped;
# and some connections take far longer than others: 2,000 files of 4 KB at
# 100 Mbit/s took 1.34 to 1.49 s or 1.07 to 1.13 s. Fixed thresholds keep
# the memory in the heap at both ends, and every run takes the shorter time.
# SSH_STOCK_MALLOC=1 leaves them as they start.
SSH_ENV=(env GLIBC_TUNABLES=glibc.malloc.mmap_threshold=8388608:glibc.malloc.trim_threshold=67108864)
[ "${SSH_STOCK_MALLOC:-0}" = 1 ] && SSH_ENV=()
start_bg "$WORK/ssh/sshd.log" "${SSH_ENV[@]}" /usr/sbin/sshd -D -e -f "$WORK/ssh/sshd_config"
SSH_COMMAND="${SSH_ENV[*]} ssh -F /dev/null -p $SSH_PORT -i $WORK/ssh/client_key -o BatchMode=yes"
SSH_COMMAND+=" -o UserKnownHostsFile=$WORK/ssh/known_hosts -o StrictHostKeyChecking=yes"
# sshd gives every connection, and then the shell of its session, a session
# and so a scheduling group of their own: with PRIORITY=1 the far end's
# shell gives both groups the run's weight before it starts rsync.
REMOTE_RSYNC=rsync
if [ "${PRIORITY:-0}" = 1 ]; then
    REMOTE_RSYNC='for g in /proc/$PPID/autogroup /proc/self/autogroup; do echo -20 >$g; done'
    REMOTE_RSYNC+=' 2>/dev/null; rsync'
fi

for port in "$HTTP_PORT" "$RSYNC_PORT" "$SSH_PORT"; do
    wait_listening "$port"
done

# curl configurations: every file of a data set, in name order, to DEST.
DEST=$WORK/dest
for set in "$DATA"/*/; do
    set=$(basename "$set")
    for file in $(cd "$DATA/$set" && ls); do
        printf 'url = "http://127.0.0.1:%s/%s/%s"\noutput = "%s/%s"\n' \
            "$HTTP_PORT" "$set" "$file" "$DEST" "$file"
    done >"$WORK/$set.curl"
done

# The number of files under a folder and their bytes.
files_and_bytes() { find "$1" -type f -printf '%s\n' | awk '{ n++; b += $1 } END { print n + 0, b + 0 }'; }

# ---- one transfer ------------------------------------------------------------

# Bytes that the shaped class has sent so far, as the size table counts
# them (every frame 1538 bytes at most).
shaped_bytes() { nsx tc -s class show dev lo classid 1:10 | awk '$1 == "Sent" { print $2 }'; }

# transfer WAY SET: moves the data set the way named into an empty folder;
# sets TRANSFER_SECONDS to the time it took, timed inside the namespace, and
# TRANSFER_SHAPED to the bytes that crossed the shaped link.
transfer() {
    local way=$1 set=$2 times receiver shaped status
    rm -rf "$DEST"
    mkdir -p "$DEST"
    shaped=$(shaped_bytes)
    case "$way" in
    tar)
        ip netns exec "$NS" timeout "$CASE_TIMEOUT" bash -c \
            'nc -l 127.0.0.1 "$1" | tar xf - -C "$2"; echo "$EPOCHREALTIME" >"$3"' \
            _ "$TAR_PORT" "$DEST" "$WORK/tar.end" &
        receiver=$!
        PIDS+=("$receiver")
        wait_listening "$TAR_PORT"
        times=$(nsx timeout "$CASE_TIMEOUT" bash -c \
            'echo "$EPOCHREALTIME"; tar cf - -C "$1" . | nc -N 127.0.0.1 "$2"' \
            _ "$DATA/$set" "$TAR_PORT")
        status=0
        wait "$receiver" || status=$?
        forget_pid "$receiver"
        if [ "$status" != 0 ]; then
            echo "the tar receiver ended with status $status" >&2
            return 1
        fi
        times="$times $(cat "$WORK/tar.end")"
        ;;
    rsync)
        times=$(nsx timeout "$CASE_TIMEOUT" bash -c \
            's=$EPOCHREALTIME; rsync -a "$1" "$2/"; echo "$s $EPOCHREALTIME"' \
            _ "rsync://127.0.0.1:$RSYNC_PORT/data/$set/" "$DEST")
        ;;
    rsync-ssh)
        times=$(nsx timeout "$CASE_TIMEOUT" bash -c \
            's=$EPOCHREALTIME; rsync -a -e "$1" --rsync-path="$4" "$2" "$3/"
             echo "$s $EPOCHREALTIME"' _ "$SSH_COMMAND" "127.0.0.1:$DATA/$set/" "$DEST" "$REMOTE_RSYNC")
        ;;
    http-kept)
        times=$(nsx timeout "$CASE_TIMEOUT" bash -c \
            's=$EPOCHREALTIME; curl -sS --fail -K "$1"; echo "$s $EPOCHREALTIME"' \
            _ "$WORK/$set.curl")
        ;;
    http-per-file)
        times=$(nsx timeout "$CASE_TIMEOUT" bash -c \
            's=$EPOCHREALTIME; curl -sS --fail -H "Connection: close" -K "$1"
             echo "$s $EPOCHREALTIME"' _ "$WORK/$set.curl")
        ;;
    *)
        echo "unknown way $way" >&2
        return 1
        ;;
    esac
    # every file arrived, with its bytes
    local want got
    want=$(files_and_bytes "$DATA/$set")
    got=$(files_and_bytes "$DEST")
    if [ "$want" != "$got" ]; then
        echo "$way $set: $got files and bytes arrived of $want" >&2
        return 1
    fi
    TRANSFER_SECONDS=$(awk -v t="$times" 'BEGIN { split(t, a, " "); printf "%.4f", a[2] - a[1] }')
    TRANSFER_SHAPED=$(($(shaped_bytes) - shaped))
    # shellcheck disable=SC2086 # the start and the end
    TRANSFER_STALLED=$(stalled_share $times)
}

# stalled_share START END: the time the host took the processors away
# between two moments (epoch seconds), summed over the processors, as a
# percentage of the time between them. A late wake-up of the watch stands
# for the time before it.
stalled_share() {
    sleep 0.01 # a wake-up due at the end is written a moment later
    awk -v from="$1" -v to="$2" '{
        a = $1 - $3 / 1000; b = $1
        if (a < from) a = from
        if (b > to) b = to
        if (b > a) lost += b - a
    } END { printf "%.2f", 100 * lost / (to - from) }' "$WORK/stalls"
}

median() { "$SUMMARY" median; }

# ---- the link as built -----------------------------------------------------

# link_check MBIT: the rate that arrives (payload bytes per second, from the
# first byte) against the configured rate, and the handshake time.
link_check() {
    local mbit=$1 bytes rate handshake
    bytes=$(awk -v m="$mbit" 'BEGIN { printf "%d", m * 1e6 / 8 * 3 }')
    rate=$(nsx curl -sS --max-time 60 -o /dev/null -r "0-$((bytes - 1))" \
        -w '%{size_download} %{time_starttransfer} %{time_total}\n' \
        "http://127.0.0.1:$HTTP_PORT/measure.bin" |
        awk '{ printf "%.0f", $1 / ($3 - $2) }')
    handshake=$(for i in 1 2 3 4 5; do
        nsx curl -sS --max-time 10 -o /dev/null -r 0-0 -w '%{time_connect}\n' \
            "http://127.0.0.1:$HTTP_PORT/measure.bin"
    done | median)
    awk -v r="$rate" -v m="$mbit" -v h="$handshake" 'BEGIN {
        full = m * 1e6 / 8 * 1448 / 1538
        printf "link: %.3f MB/s of payload, %.1f %% of %s Mbit/s at 1448 of 1538 bytes per frame; handshake %.2f ms\n",
            r / 1e6, 100 * r / full, m, h * 1000 }'
}

# ---- the estimate ------------------------------------------------------------

# measure: the program's download measurement against the namespace's HTTP
# server; sets RATE (bytes per second) and ROUND_TRIP (seconds).
measure() {
    local out
    out=$(nsx timeout 60 "$DRIVER" measure "http://127.0.0.1:$HTTP_PORT/measure.bin" \
        "$MEASURE_SECONDS")
    RATE=$(awk '$1 == "rate" { print $2 }' <<<"$out")
    ROUND_TRIP=$(awk '$1 == "round-trip" { print $2 }' <<<"$out")
    echo "measured: $(awk '$1 == "rate" { printf "%.3f MB/s", $2 / 1e6 }' <<<"$out")," \
        "round trip $(awk '$1 == "round-trip" { printf "%.2f ms", $2 * 1000 }' <<<"$out")" \
        "$(awk '$1 == "handshakes" {
            lo = $2; hi = $2
            for (i = 3; i <= NF; i++) { if ($i < lo) lo = $i; if ($i > hi) hi = $i }
            printf "(median of %d handshakes, %.2f to %.2f ms)", NF - 1, lo, hi }' <<<"$out")"
}

# estimate SET WAY [NAME=VALUE...]: the program's estimate, from its walk of
# the data set and the measured rate and round trip: the seconds of the
# total, the data, the files, the slow start and the set-up, and the way's
# framing bytes per file.
estimate() {
    local set=$1 way=$2
    shift 2
    "$DRIVER" estimate "$DATA/$set" "$way" "$RATE" "$ROUND_TRIP" "$@" |
        awk '{ v[$1] = $2 } END { print v["total"], v["data"], v["per-file"], v["slow-start"], v["setup"],
            v["framing-bytes"] }'
}

# ---- the matrix --------------------------------------------------------------

# Cases per profile: "data set:way". The ways that pay round trips per file
# take fewer files on the slower links, so that a run stays short.
ESTIMATE_OPTIONS=()
if [ -n "${CASES:-}" ]; then
    read -r mbit delay <<<"${PROFILE:-20 10}"
    PROFILES=("$mbit $delay")
    read -r -a "CASES_$mbit" <<<"$CASES"
elif [ "$CALIBRATE" = 1 ]; then
    # One file of 200 KB and one of 25 MB on the fast link, the one file
    # again on the slow link, many files of 4 KB on their link (see docs/DEVELOPING.md,
    # How exact the ETA is), estimated with none of the way's numbers.
    PROFILES=("100 1" "5 40" "1000 1")
    CASES_100=(200kb:tar 25mb:tar 200kb:rsync 25mb:rsync 200kb:rsync-ssh 25mb:rsync-ssh
        200kb:http-kept 4kx2000:http-kept 25mb:http-kept 200kb:http-per-file 4kx500:http-per-file
        25mb:http-per-file)
    CASES_5=(200kb:tar 200kb:rsync 200kb:rsync-ssh 200kb:http-kept 200kb:http-per-file)
    CASES_1000=(4kx2000:tar 4kx2000:rsync 4kx2000:rsync-ssh)
    ESTIMATE_OPTIONS=(per-file-ms=0 setup-s=0 setup-round-trips=0 per-byte-ns=0)
elif [ "$QUICK" = 1 ]; then
    PROFILES=("20 10")
    CASES_20=(4kx2000:tar mixedx2000:tar 200kb:rsync-ssh 4kx2000:rsync-ssh 25mb:http-kept
        4kx500:http-kept)
else
    PROFILES=("100 1" "20 10" "5 40")
    CASES_100=(25mb:http-kept 25mb:rsync-ssh 200kb:http-per-file 200kb:rsync 4kx2000:tar
        4kx2000:rsync 4kx2000:rsync-ssh 4kx2000:http-kept mixedx2000:tar mixedx500:http-per-file)
    CASES_20=(25mb:http-kept 25mb:rsync-ssh 200kb:http-per-file 200kb:rsync 4kx2000:tar
        4kx2000:rsync 4kx2000:rsync-ssh 4kx500:http-kept mixedx2000:tar mixedx200:http-per-file)
    CASES_5=(25mb:http-kept 200kb:rsync-ssh 200kb:http-per-file 200kb:rsync 4kx2000:tar
        4kx2000:rsync 4kx500:rsync-ssh 4kx200:http-kept mixedx2000:tar mixedx200:http-per-file)
fi

# The records of the run (see bench/EtaResults.h): a case line per case,
# then a run line per transfer.
RECORDS=$WORK/records
: >"$RECORDS"

# run_case SET:WAY: one run of a case of the link, added to the records.
run_case() {
    local set=${1%%:*} way=${1#*:}
    transfer "$way" "$set"
    printf 'run\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$set" "$way" "$TRANSFER_SECONDS" \
        "$TRANSFER_STALLED" "$TRANSFER_SHAPED" >>"$RECORDS"
}
# The build's and the data sets' dirty pages, written out now rather than
# in the middle of the matrix, where the writing takes processor time from
# its transfers.
sync
STARTED=$SECONDS
for profile in "${PROFILES[@]}"; do
    read -r mbit delay <<<"$profile"
    name="${mbit}mbit ${delay}ms"
    echo
    echo "== profile $name (load: $(cut -d' ' -f1-3 /proc/loadavg))"
    link_up "$mbit" "$delay"
    link_check "$mbit"
    measure
    declare -n cases="CASES_$mbit"
    rounds=${RUNS:-$((mbit >= 100 ? 5 : 3))}
    for c in "${cases[@]}"; do
        set=${c%%:*}
        way=${c#*:}
        read -r est data _ slow_start _ framing \
            <<<"$(estimate "$set" "$way" "${ESTIMATE_OPTIONS[@]}")"
        read -r files bytes <<<"$(files_and_bytes "$DATA/$set")"
        printf 'case\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$set" "$way" \
            "$files" "$bytes" "$est" "$rounds" "$data" "$slow_start" "$ROUND_TRIP" "$RATE" \
            "$framing" >>"$RECORDS"
    done
    # Round after round, each case once a round: a slow spell of the
    # machine then costs one run of several cases, which their medians
    # leave out, rather than every run of one case.
    rounds_started=$SECONDS
    for ((run = 1; run <= rounds; run++)); do
        echo "  round $run of $rounds"
        for c in "${cases[@]}"; do
            run_case "$c"
        done
    done
    # Extra rounds for the cases with too few steady runs, bounded in count
    # and time.
    budget=${EXTRA_SECONDS:-$(((SECONDS - rounds_started) / 3))}
    extra_started=$SECONDS
    for ((run = 1; run <= rounds; run++)); do
        short=$("$SUMMARY" short "$STALL_LIMIT" "$RECORDS" "$name")
        [ -n "$short" ] || break
        mapfile -t wanted <<<"$short"
        if ((SECONDS - extra_started >= budget)); then
            echo "  no time left for more extra rounds ($budget s)"
            break
        fi
        echo "  extra round $run: ${#wanted[@]} case(s) with too few steady runs"
        for c in "${wanted[@]}"; do
            run_case "$c"
        done
    done
    "$SUMMARY" cases "$STALL_LIMIT" "$RECORDS" "$name"
    unset -n cases
done
echo
echo "load after: $(uptime)"
echo "time: $((SECONDS - STARTED)) s for the matrix"
# How much the host disturbed the run: the transfers that lost more than
# STALL_LIMIT % of their time, and the cases left with too few steady runs.
"$SUMMARY" host "$STALL_LIMIT" "$RECORDS"
if [ "$CALIBRATE" = 1 ]; then
    "$SUMMARY" calibration "$STALL_LIMIT" "$RECORDS"
    echo
fi
stop_pid "$DELAYER_PID"
cat "$WORK/delay.log"

if [ -n "$KEEP_RECORDS" ]; then
    cp "$RECORDS" "$KEEP_RECORDS"
fi

# The table of the estimates and their errors, then the closing lines.
echo
"$SUMMARY" table "$STALL_LIMIT" "$RECORDS"
