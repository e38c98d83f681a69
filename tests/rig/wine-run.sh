#!/bin/sh
# Runs one Windows program under Wine, headless, in the given prefix: CTest's emulator.
# Usage: wine-run.sh PREFIX PROGRAM [ARGUMENT...]
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
exec wine "$@"
