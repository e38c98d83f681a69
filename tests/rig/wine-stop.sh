#!/bin/sh
# Ends the wineserver of the given prefix (and only that one) once every test has run.
# Usage: wine-stop.sh PREFIX
. "$(dirname "$0")/wine-env.sh"
lumaro_wine_env "$1"
wineserver -k 2>/dev/null
exit 0
