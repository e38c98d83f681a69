#!/bin/sh
# Builds the DLL, its import libraries and lumaro-call.exe twice, from two copies of the sources in differently named
# folders into differently named build folders, and compares the DLLs, their import libraries
# and the programs byte for byte: no time stamp and no path of the build machine may end up
# inside.
# Usage: reproducible_build.sh SOURCE WORK CMAKE GENERATOR TOOLCHAIN
#   TOOLCHAIN  the toolchain file's name in cmake/ (one architecture per run)
set -eu
. "$(dirname "$0")/../rig/test-script.sh"
lumaro_arguments source work cmake generator toolchain -- "$@"
unset MAKEFLAGS MFLAGS  # the nested builds run their own make, not the caller's job server

lumaro_fresh_work
copy="$work/sources-copied-to-a-longer-folder-name"
mkdir "$copy"
for entry in "$source"/*; do
    [ -f "$entry/CMakeCache.txt" ] && continue  # a build folder, this one among them
    cp -R "$entry" "$copy/"
done

build() {  # build SOURCE BINARY
    "$cmake" -S "$1" -B "$2" -G "$generator" -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF \
        -DCMAKE_TOOLCHAIN_FILE="$1/cmake/$toolchain" >"$2.log" 2>&1 &&
        "$cmake" --build "$2" --target LumaroInstUtils lumaro-call LumaroInstUtils_msvc_kit --parallel >>"$2.log" 2>&1 ||
        { cat "$2.log"; exit 1; }
}
build "$source" "$work/first"
build "$copy" "$work/second-build"

for file in LumaroInstUtils.dll libLumaroInstUtils.dll.a kit/LumaroInstUtils.lib kit/LumaroInstUtils.def lumaro-call.exe; do
    if cmp "$work/first/$file" "$work/second-build/$file"; then
        echo "identical ($toolchain): $file ($(wc -c <"$work/first/$file") bytes)"
    else
        cmp -l "$work/first/$file" "$work/second-build/$file" | head -20
        fail "$file differs between the two builds"
    fi
done
lumaro_finish "reproducible ($toolchain): every file identical"
