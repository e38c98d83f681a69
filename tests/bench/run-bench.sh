#!/bin/sh
# Runs the benchmark host once under Wine in the tests' prefix (made here when missing) and
# stops that prefix's wineserver afterwards. BENCH_RUNS sets the runs a side (default 5).
# Usage: run-bench.sh PREFIX SCRATCH BENCH_HOST_EXE
set -eu
prefix=$1
scratch=$2
host=$3
rig=$(dirname "$0")/../rig

"$rig/wine-prefix.sh" "$prefix" "$scratch"
status=0
"$rig/wine-run.sh" "$prefix" "$host" "${BENCH_RUNS:-5}" || status=$?
"$rig/wine-stop.sh" "$prefix"
exit $status
