#!/bin/sh
# Makes a sandboxed Wine prefix inside the build tree: booted once, then sealed so that no
# drive and no folder of drive_c leads to the host; drive W: is the build tree. With SCRATCH it is the tests' prefix:
# windows on Wine's null display driver, and a spare drive Q: mapped to a scratch folder so
# that tests can try root paths ("Q:\") without going near a real drive.
# A win32 prefix (the default) is a 32-bit Windows; a win64 prefix a 64-bit one, where 32-bit
# programs run under WoW64 and 64-bit ones under wine64.
# Usage: wine-prefix.sh [--arch win32|win64] PREFIX [SCRATCH]
set -eu
rig=$(cd "$(dirname "$0")" && pwd)
. "$rig/wine-env.sh"
arch=win32
if [ "${1:-}" = --arch ]; then
    arch=$2
    shift 2
fi
case $arch in
win32) boot=wineboot ;;
# The 64-bit loader boots a 64-bit prefix itself (the 32-bit one would hand it over).
win64) boot="/usr/lib/wine/wine64 wineboot" ;;
*) echo "wine-prefix: unknown architecture $arch" >&2; exit 2 ;;
esac
prefix=$1
scratch=${2:-}
LUMARO_WINE_SETUP=1 lumaro_wine_headless "$prefix"

# The marker is written last: a prefix without it was cut off while being made, and is made
# anew rather than trusted; so is a prefix of the other architecture.
marker="$prefix/.lumaro-sealed"
if [ -f "$marker" ] && ! grep -qx "#arch=$arch" "$prefix/system.reg" 2>/dev/null; then
    rm -f "$marker"
fi
# Wine's set-up of a prefix runs in processes wineboot starts (rundll32 installs wine.inf, the
# system files and keys, in each architecture's System32). A start that Wine fails by itself,
# as it fails a test's own starts now and then under load (error 1359), leaves the prefix
# without them while wineboot still ends with 0: what they install is looked for.
set_up_complete() {
    [ -f "$prefix/drive_c/windows/system32/kernel32.dll" ] &&
        { [ "$arch" = win32 ] || [ -f "$prefix/drive_c/windows/syswow64/kernel32.dll" ]; } &&
        grep -q '"CurrentBuildNumber"' "$prefix/system.reg" 2>/dev/null
}
# Makes the prefix anew, empty, and boots it; true when its set-up ran to its end.
boot_prefix() {
    wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
    mkdir -p "$prefix"
    # Named, not left to Wine: with wine64 installed, a new prefix is 64-bit by default (seen
    # with Wine 8), and the 32-bit tests would run under WoW64 without a word.
    WINEARCH=$arch $boot -i && wineserver -w && set_up_complete
}
if [ ! -f "$marker" ]; then
    if ! boot_prefix; then
        echo "wine-prefix: Wine's set-up of $prefix did not complete; making it once more"
        boot_prefix || { echo "wine-prefix: Wine's set-up of $prefix did not complete, twice" >&2; exit 1; }
    fi
    # Drive Z: maps the host's root; wineboot links the profile's shell folders (Desktop,
    # Documents, ...) to host folders. Every such link becomes a plain, empty folder.
    rm -f "$prefix/dosdevices/z:"
    find "$prefix/drive_c" -type l | while read -r link; do
        case $(readlink "$link") in
        /*) rm -f "$link" && mkdir -p "$link" ;;
        esac
    done
    touch "$marker"
fi
# The build tree is drive W:, so that the programs built there can run (Wine names a program
# by a drive path) and find the DLL beside them; nothing else of the host is reachable.
ln -sfn "$(cd "$prefix/.." && pwd -P)" "$prefix/dosdevices/w:"

if [ -n "$scratch" ]; then
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
    mkdir -p "$scratch/drive-q"
    ln -sfn "$scratch/drive-q" "$prefix/dosdevices/q:"
fi
"$rig/check-sandbox.sh" "$prefix"
