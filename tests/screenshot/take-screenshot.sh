#!/bin/sh
# Shows the uninstall-options dialog under Wine on a real X display and writes a PNG of it.
# Uses $DISPLAY when there is one, else starts its own Xvfb. Wine runs with its X11 driver in
# a prefix of its own (the tests' prefix uses the null driver, which draws nothing).
# Usage: take-screenshot.sh BUILD_DIR OUTPUT.png
set -eu
build=$(cd "$1" && pwd)
output=$2
prefix=$build/wineprefix-x11
work=$build/screenshot
host=$build/tests/dialog-host.exe

rig=$(cd "$(dirname "$0")/../rig" && pwd)
. "$rig/wine-env.sh"
lumaro_wine_env "$prefix"
mkdir -p "$work"
rm -f "$work/display" "$work/rectangle" "$work/screen.xwd"

xvfb_pid=
host_pid=
cleanup() {
    [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    # -displayfd picks a free display number and reports it once the server accepts clients.
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    tries=0
    until [ -s "$work/display" ]; do
        tries=$((tries + 1))
        [ $tries -le 100 ] || { echo "Xvfb did not start (see $work/xvfb.log)" >&2; exit 1; }
        sleep 0.1
    done
    export DISPLAY=":$(cat "$work/display")"
fi

# The same sandboxed prefix as the tests' (no drive Z:, no links to host folders), with X11.
"$rig/wine-prefix.sh" "$prefix"
# Debian's fonts-wine puts Wine's own fonts ("MS Sans Serif" as a bitmap font, Tahoma, the
# Marlett glyphs of the title-bar buttons) in /usr/share/wine/fonts, but Wine 8 looks for them
# in the prefix's Fonts folder, which wineboot leaves empty: copy them in (a link would lead
# out of the sandbox).
for font in /usr/share/wine/fonts/*; do
    [ -e "$font" ] && cp -f "$font" "$prefix/drive_c/windows/Fonts/"
done
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11 /f >/dev/null
# No window manager runs on Xvfb: let Wine draw the title bar and frame itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null

wine "$host" 20000 >"$work/rectangle" &
host_pid=$!
tries=0
until [ -s "$work/rectangle" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 300 ] || ! kill -0 "$host_pid" 2>/dev/null; then
        echo "the dialog did not come up" >&2
        exit 1
    fi
    sleep 0.1
done
read -r x y width height <"$work/rectangle"

xwd -root -silent >"$work/screen.xwd"
mkdir -p "$(dirname "$output")"
convert "$work/screen.xwd" -crop "${width}x${height}+${x}+${y}" +repage -strip "$output"
echo "wrote $output (${width}x${height})"
