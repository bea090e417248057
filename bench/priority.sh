# Sourced by the benchmark scripts, right after `set -euo pipefail`, with the
# script's arguments: PRIORITY=1 (as root) runs the rest of the script in a
# session of its own whose scheduling group has the highest weight (autogroup
# nice -20), so that what it times gets the processors much as on a quiet
# machine while other sessions keep them busy.

if [ "${PRIORITY:-0}" = 1 ] && [ -z "${ZOVORAD_BENCH_SESSION:-}" ]; then
    export ZOVORAD_BENCH_SESSION=1
    exec setsid --wait "$0" "$@"
fi
if [ "${PRIORITY:-0}" = 1 ]; then
    echo -20 >"/proc/$$/autogroup"
    echo "priority: $(cat "/proc/$$/autogroup")"
fi
