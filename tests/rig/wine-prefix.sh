#!/bin/sh
# Prepares the tests' Wine prefix inside the build tree: booted once, windows on Wine's null
# display driver, and a spare drive Q: mapped to a scratch folder so that tests can try
# root paths ("Q:\") without going near a real drive.
# Usage: wine-prefix.sh PREFIX SCRATCH
set -eu
prefix=$1
scratch=$2
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$prefix"
    wineboot -i
fi
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null

mkdir -p "$scratch/drive-q"
ln -sfn "$scratch/drive-q" "$prefix/dosdevices/q:"
