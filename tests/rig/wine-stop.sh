#!/bin/sh
# Ends the wineserver of the tests' prefix (and only that one) once every test has run.
# Usage: wine-stop.sh PREFIX
WINEPREFIX="$1" wineserver -k 2>/dev/null
exit 0
