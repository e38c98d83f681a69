#!/bin/sh
# Runs one Windows program under Wine, headless, in the given prefix: CTest's emulator.
# Usage: wine-run.sh PREFIX PROGRAM [ARGUMENT...]
. "$(dirname "$0")/wine-env.sh"
lumaro_wine_env "$1"
shift
unset DISPLAY
exec wine "$@"
