#!/bin/sh
# Checks that a prefix cannot reach the host before anything deletes in it: every drive leads
# into the build tree, no link in drive_c leads out of the prefix, and the prefix's set-up ran
# to its end. Prints what is wrong and fails otherwise.
# Usage: check-sandbox.sh PREFIX
set -u
prefix=$(cd "$1" 2>/dev/null && pwd -P) || { echo "sandbox: no Wine prefix at $1" >&2; exit 1; }
tree=$(dirname "$prefix")
problems=0
complain() {
    echo "sandbox: $*" >&2
    problems=$((problems + 1))
}

[ -f "$prefix/.lumaro-sealed" ] || complain "the prefix's set-up did not finish; remove $prefix to make it anew"
for drive in "$prefix"/dosdevices/?:; do
    [ -e "$drive" ] || [ -L "$drive" ] || continue
    target=$(readlink -f "$drive")
    case $target/ in
    "$tree"/*) ;;
    *) complain "drive $(basename "$drive") leads to $target, outside $tree" ;;
    esac
done
find "$prefix/drive_c" -type l | while read -r link; do
    target=$(readlink -f "$link")
    case $target/ in
    "$prefix"/*) ;;
    *) echo "$link -> $target" ;;
    esac
done >"$prefix/.links-out"
while read -r line; do
    complain "a link leads out of the prefix: $line"
done <"$prefix/.links-out"
rm -f "$prefix/.links-out"

if [ $problems -gt 0 ]; then
    echo "sandbox: the Wine prefix $prefix can reach the host; no test that deletes may run in it" >&2
    exit 1
fi
exit 0
