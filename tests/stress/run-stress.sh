#!/bin/sh
# `make stress`: a folder on the data folder's road (or inside it) is exchanged for a link to a
# sentinel tree while the library removes the data folder, STRESS_RUNS times (default 100) in
# each mode, for the 32-bit DLL (in a 64-bit prefix, under WoW64) and the 64-bit DLL (under
# wine64), the two side by side in prefixes of their own inside the build tree. The sentinel
# tree lies in the prefix's Windows folder, which the library refuses with all it holds.
# Prints one table at the end; fails when a sentinel folder went, a run lost more than one
# sentinel file, or a run could not be made. Not part of `make test`.
# Usage: run-stress.sh BUILD_DIR X64_BUILD_DIR [DLL32 DLL64]   (other builds, to compare)
# STRESS_MODES names the modes to run (default: all of them, see link_swapper.c).
set -eu
build=$(cd "$1" && pwd -P)
x64build=$(cd "$2" && pwd -P)
dll32=${3:-$build/LumaroInstUtils.dll}
dll64=${4:-$x64build/LumaroInstUtils.dll}
runs=${STRESS_RUNS:-100}
modes=${STRESS_MODES:-control parent-open grandparent-open sites-data sites-parent parent-blind subfolders-deleted subfolders-blind}
here=$(cd "$(dirname "$0")" && pwd -P)
rig=$here/../rig
out=$build/stress
mkdir -p "$out/dll32" "$out/dll64"

cc -O2 -Wall -Wno-format-truncation -pthread -o "$out/link_swapper" "$here/link_swapper.c"
i686-w64-mingw32-g++ -O2 -static -o "$out/dll32/stress_remover.exe" "$here/stress_remover.cpp"
x86_64-w64-mingw32-g++ -O2 -static -o "$out/dll64/stress_remover.exe" "$here/stress_remover.cpp"
cp "$dll32" "$out/dll32/LumaroInstUtils.dll"
cp "$dll64" "$out/dll64/LumaroInstUtils.dll"

# The choices given to UninstRemoveData: the Sites and GateScripts steps where the Sites step
# is the trigger, else the whole folder.
choices() {
    case $1 in
    sites-*) echo 6 ;;
    *) echo 1 ;;
    esac
}

# stress_one BITS: every mode for one DLL, in its own 64-bit prefix (drive W: is its folder).
stress_one() {
    bits=$1
    dir=$out/dll$bits
    prefix=$dir/wineprefix
    loader=
    [ "$bits" = 64 ] && loader=--wine64
    "$rig/wine-prefix.sh" --arch win64 "$prefix" "$dir/scratch" >"$dir/prefix.log" 2>&1 || {
        echo "stress: the $bits-bit prefix could not be made (see $dir/prefix.log)" >&2
        return 1
    }
    (. "$rig/wine-env.sh" && lumaro_wine_headless "$prefix" && { wineserver -p 2>/dev/null || true; })
    for mode in $modes; do
        "$out/link_swapper" "$mode" "$runs" "$prefix/drive_c" \
            "$rig/wine-run.sh" $loader "$prefix" 'W:\stress_remover.exe' 'W:\LumaroInstUtils.dll' \
            'C:\rt\race\Kestrane\Lumaro' "$(choices "$mode")" >"$dir/$mode.log" 2>&1 ||
            echo "result $mode harness-failed" >>"$dir/$mode.log"
        echo "stress: $bits-bit $(tail -n 1 "$dir/$mode.log")"
    done
    "$rig/wine-stop.sh" "$prefix"
}

start=$(date +%s)
stress_one 32 &
first=$!
stress_one 64 &
second=$!
status=0
wait $first || status=1
wait $second || status=1

echo
echo "make stress: $runs runs a mode, $(($(date +%s) - start)) s; logs in $out/dll32 and $out/dll64"
printf '%-20s %-7s %5s %8s %14s %11s %12s %7s  %s\n' mode DLL runs swapped "folder gone" "most files" "real stayed" failed goal
for mode in $modes; do
    for bits in 32 64; do
        line=$(grep "^result $mode " "$out/dll$bits/$mode.log" 2>/dev/null | tail -n 1)
        # result MODE RUNS SWAPPED FOLDER-RUNS MOST-FILES REAL-STAYED FAILED
        set -- $line
        if [ $# -ne 8 ]; then
            printf '%-20s %-7s %s\n' "$mode" "$bits-bit" "no result (see $out/dll$bits/$mode.log)"
            status=1
            continue
        fi
        verdict=met
        # The control run swaps nothing: there the real data must go every time, or the
        # harness measures nothing.
        if [ "$5" -gt 0 ] || [ "$6" -gt 1 ] || [ "$8" -gt 0 ] || { [ "$mode" = control ] && [ "$7" -gt 0 ]; }; then
            verdict=MISSED
            status=1
        fi
        printf '%-20s %-7s %5s %8s %14s %11s %12s %7s  %s\n' "$mode" "$bits-bit" "$3" "$4" "$5" "$6" "$7" "$8" "$verdict"
    done
done
echo "goal: no sentinel folder gone, at most 1 sentinel file lost in any run, every run ended (a result of 0 or more);"
echo "      in the control (nothing swapped) the real data went in every run"
exit $status
