#!/bin/sh
# The last words of `make dist`: for each zip named, whether the DLL and lumaro-call.exe in it
# carry an Authenticode signature (the copies `make sign` made) or not.
# Usage: dist-report.sh ZIP...
set -eu
for zip in "$@"; do
    name=$zip
    zip=$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")
    work=$(mktemp -d)
    (cd "$work" && cmake -E tar xf "$zip")
    signed=0
    total=0
    for file in "$work"/*/bin/LumaroInstUtils.dll "$work"/*/bin/lumaro-call.exe; do
        total=$((total + 1))
        osslsigncode extract-signature -in "$file" -out "$work/signature" >/dev/null 2>&1 && signed=$((signed + 1))
        rm -f "$work/signature"
    done
    rm -rf "$work"
    if [ "$signed" = "$total" ]; then
        state=signed
    elif [ "$signed" = 0 ]; then
        state="unsigned (run make sign first to sign it)"
    else
        state="partly signed ($signed of $total files): run make sign again"
    fi
    echo "dist: $name is $state"
done
