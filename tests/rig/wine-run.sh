#!/bin/sh
# Runs one Windows program under Wine, headless, in the given prefix: CTest's emulator. With
# --wine64 the 64-bit loader runs it (a 64-bit program in a 64-bit prefix); else Wine's own
# launcher, whose 32-bit loader runs 32-bit programs (under WoW64 in a 64-bit prefix).
# Usage: wine-run.sh [--wine64] PREFIX PROGRAM [ARGUMENT...]
loader=wine
if [ "${1:-}" = --wine64 ]; then
    loader=/usr/lib/wine/wine64
    shift
fi
. "$(dirname "$0")/wine-env.sh"
lumaro_wine_headless "$1"
shift
exec $loader "$@"
