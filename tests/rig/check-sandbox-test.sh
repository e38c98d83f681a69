#!/bin/sh
# The sandbox check refuses a prefix that can reach the host and passes a sealed one. Runs on
# made-up prefixes (folders and links only, no Wine) in a scratch folder.
# Usage: check-sandbox-test.sh SCRATCH
set -u
rig=$(cd "$(dirname "$0")" && pwd)
scratch=$1
failures=0
mkdir -p "$scratch"
expect() {  # expect STATUS DESCRIPTION: runs the check on $scratch/tree/prefix
    "$rig/check-sandbox.sh" "$scratch/tree/prefix" >"$scratch/out" 2>&1
    status=$?
    if [ "$status" != "$1" ]; then
        echo "FAILED: $2: status $status, expected $1"
        cat "$scratch/out"
        failures=$((failures + 1))
    fi
}
fresh() {
    rm -rf "$scratch/tree"
    mkdir -p "$scratch/tree/prefix/dosdevices" "$scratch/tree/prefix/drive_c/users/me" "$scratch/tree/drive-q"
    ln -s ../drive_c "$scratch/tree/prefix/dosdevices/c:"
    ln -s "$scratch/tree/drive-q" "$scratch/tree/prefix/dosdevices/q:"
    ln -s "$scratch/tree" "$scratch/tree/prefix/dosdevices/w:"
    ln -s /dev/null "$scratch/tree/prefix/dosdevices/com1"
    touch "$scratch/tree/prefix/.lumaro-sealed"
}

fresh
expect 0 "a sealed prefix"
fresh
ln -s / "$scratch/tree/prefix/dosdevices/z:"
expect 1 "drive Z: maps the host's root"
fresh
ln -s / "$scratch/tree/prefix/drive_c/users/me/Documents"
expect 1 "a shell folder linked to a host folder"
fresh
rm "$scratch/tree/prefix/.lumaro-sealed"
expect 1 "a set-up that was cut off"
rm -rf "$scratch/tree" "$scratch/out"
[ $failures = 0 ] && echo "sandbox check: all cases as expected"
[ $failures = 0 ]
