#!/bin/sh
# include/LumaroInstUtils.h compiles on its own in every toolchain and every way it is meant to
# be configured: MinGW gcc and clang for an -msvc target (where mingw's <windows.h> does not
# parse), as C and C++, with LUMARO_IMPORT undefined, defined as `-D` defines it (to 1) and
# defined empty, with <windows.h> included before it or not at all (MinGW only).
# Usage: header_alone.sh SOURCE MINGW_GCC CLANG ARCH WORK
set -eu
. "$(dirname "$0")/../rig/test-script.sh"
lumaro_arguments source gcc clang arch work -- "$@"
lumaro_fresh_work

try() {  # try NAME COMPILER... : compiles the probe with the rest of the line
    name=$1
    shift
    if ! "$@" -fsyntax-only -Wall -Werror -I "$source/include" "$work/probe.c" >"$work/$name.log" 2>&1; then
        fail "$name: $*"
        cat "$work/$name.log"
    fi
}

for windows in 0 1; do
    {
        [ "$windows" = 1 ] && echo '#include <windows.h>'
        echo '#include "LumaroInstUtils.h"'
        echo 'int probe(HWND window) { UninstInitializeFunction f = UninstInitialize; return f(window); }'
    } >"$work/probe.c"
    for define in "" -DLUMARO_IMPORT -DLUMARO_IMPORT=; do
        for language in c c++; do
            try "mingw-$language-$windows$define" "$gcc" -x "$language" $define
            [ "$windows" = 0 ] && try "msvc-$language$define" "$clang" --target="$arch-pc-windows-msvc" -x "$language" $define
        done
    done
done

lumaro_finish "header: compiles alone in every configuration"
