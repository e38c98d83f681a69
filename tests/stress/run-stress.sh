#!/bin/sh
# `make stress`: data subfolders swapped for links to a sentinel folder while the library
# removes the data tree, RUNS times (default 100) in each mode. Not part of `make test`.
# Usage: run-stress.sh BUILD_DIR [DLL]   (DLL: another build of the library, to compare)
set -eu
build=$(cd "$1" && pwd -P)
dll=${2:-$build/LumaroInstUtils.dll}
runs=${STRESS_RUNS:-100}
here=$(cd "$(dirname "$0")" && pwd -P)
rig=$here/../rig
out=$build/stress
root=$build/scratch/stress
mkdir -p "$out" "$root"

cc -O2 -Wall -pthread -o "$out/link_swapper" "$here/link_swapper.c"
i686-w64-mingw32-g++ -O2 -static -o "$out/stress_remover.exe" "$here/stress_remover.cpp"
cp "$dll" "$out/stress-library.dll"

cd "$build"
"$rig/wine-prefix.sh" "$build/wineprefix" "$build/scratch"
# The build tree is drive W: in the prefix.
windows_data='W:\scratch\stress\data\Kestrane\Lumaro'
status=0
for mode in inotify blind; do
    "$out/link_swapper" "$mode" "$runs" "$root" \
        "$rig/wine-run.sh" "$build/wineprefix" "$out/stress_remover.exe" 'W:\stress\stress-library.dll' \
        "$windows_data" || status=$?
done
"$rig/wine-stop.sh" "$build/wineprefix"
exit $status
