#!/bin/sh
# Runs the benchmark host once under Wine in the tree's test prefix (made here when missing)
# and stops that prefix's wineserver afterwards; the output is kept in the host's folder as
# bench.log too. BENCH_RUNS sets the runs a side (default 5), BENCH_FIGURES the figures to make
# (their letters, default all of them). ARCH is the tree's: win32 (the default, a 32-bit prefix)
# or win64 (a 64-bit prefix, the host run by wine64).
# Usage: run-bench.sh PREFIX SCRATCH BENCH_HOST_EXE [ARCH]
set -eu
prefix=$1
scratch=$2
host=$3
arch=${4:-win32}
rig=$(dirname "$0")/../rig
loader=
[ "$arch" = win64 ] && loader=--wine64

"$rig/wine-prefix.sh" --arch "$arch" "$prefix" "$scratch"
log=$(dirname "$host")/bench.log
status=0
{ "$rig/wine-run.sh" $loader "$prefix" "$host" "${BENCH_RUNS:-5}" ${BENCH_FIGURES:-} || echo "status $?" >"$log.status"; } | tee "$log"
if [ -f "$log.status" ]; then
    status=$(sed 's/status //' "$log.status")
    rm -f "$log.status"
fi
"$rig/wine-stop.sh" "$prefix"
exit "$status"
