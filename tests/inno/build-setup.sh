#!/bin/sh
# Builds the example Inno Setup installer with ISCC.exe under Wine, in the tests' prefix.
# ISCC is given C: paths only and runs with its current folder inside drive_c (the npm
# package's wrapper would hand it a Unix path, which needs a drive for the host's root, and
# the prefix has none), so everything it reads is first copied into a work folder of the
# prefix, which is removed again afterwards.
# Usage: build-setup.sh PREFIX ISCC_FOLDER SCRIPT LUMARO_DLL COMPANIONS OUTPUT
#   COMPANIONS: a folder holding secagent.dll, LumaroBrowser.dll, LumaroViewer.dll and
#   LumaroFilter.dll; OUTPUT: where the built setup program is copied to.
set -eu
rig=$(cd "$(dirname "$0")/../rig" && pwd)
. "$rig/test-script.sh"
. "$rig/wine-env.sh"
lumaro_arguments prefix iscc script dll companions output -- "$@"
lumaro_wine_headless "$prefix"

work="$prefix/drive_c/lumaro-inno-build"
rm -rf "$work"
mkdir -p "$work/companions"
cp -r "$iscc" "$work/iscc"
cp "$script" "$work/lumaro-setup.iss"
cp "$dll" "$work/LumaroInstUtils.dll"
for name in secagent LumaroBrowser LumaroViewer LumaroFilter; do
    cp "$companions/$name.dll" "$work/companions/"
done

status=0
cd "$work"
timeout 180 wine 'C:\lumaro-inno-build\iscc\ISCC.exe' /Q \
    '/DLUMARO_DLL=C:\lumaro-inno-build\LumaroInstUtils.dll' \
    '/DCOMPANIONS=C:\lumaro-inno-build\companions' \
    '/DOUTPUT_DIR=C:\lumaro-inno-build\out' \
    'C:\lumaro-inno-build\lumaro-setup.iss' || status=$?
if [ "$status" = 0 ]; then
    cp out/lumaro-setup.exe "$output"
else
    # 2: the script does not compile, 1: a bad option, 124: ISCC did not end in time.
    echo "ISCC failed with exit code $status" >&2
    [ "$status" = 124 ] && wineserver -k
fi
cd /
rm -rf "$work"
exit "$status"
