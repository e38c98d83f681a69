#!/bin/sh
# The zip of `make dist` stands alone: unpacked into an empty folder, every path its README
# names is in it, the README's C caller builds with the README's own command line from the
# kit's header and MinGW import library, the NSIS example builds from the kit's DLL, and the
# Visual C++-style callers build against the kit's LumaroInstUtils.lib and run under Wine.
# Usage: kit_zip_test.sh SOURCE BUILD CPACK VERSION PREFIX WORK [SUFFIX ARCH]
#   SUFFIX: the zip's architecture suffix (win32), ARCH the callers' (i686)
set -eu
. "$(dirname "$0")/../rig/test-script.sh"
lumaro_arguments source build cpack version prefix work -- "$@"
suffix=${7:-win32}
arch=${8:-i686}
unset MAKEFLAGS MFLAGS  # cpack's own build step runs its own make, not the caller's job server
lumaro_fresh_work
mkdir "$work/no-signed" "$work/unpacked"

LUMARO_SIGNED_DIR=$work/no-signed "$cpack" --config "$build/CPackConfig.cmake" -B "$work/dist" \
    >"$work/dist.log" 2>&1 || { cat "$work/dist.log"; echo "FAIL: cpack failed"; exit 1; }
zip=$work/dist/LumaroInstUtils-$version-$suffix.zip
(cd "$work/unpacked" && cmake -E tar xf "$zip")
kit=$work/unpacked/LumaroInstUtils-$version-$suffix
[ -d "$kit" ] || { fail "the zip has no folder LumaroInstUtils-$version-$suffix"; exit 1; }

# Every path the README names that starts with a folder of the repository or the kit.
folders='bin|lib|include|examples|docs|build|tests|cmake|library|uninstall|registration|shell|resources|tools'
grep -oE "(^|[^A-Za-z0-9_./-])($folders)/[A-Za-z0-9_.*/-]*" "$kit/README.md" | sed 's/^[^a-z]//' | sort -u >"$work/paths"
[ -s "$work/paths" ] || fail "the README names no path of the kit"
while IFS= read -r path; do
    [ -e "$kit/$path" ] || fail "the README names $path, which the kit lacks"
done <"$work/paths"
grep -q 'repository only' "$kit/README.md" && fail "the README keeps a part for the repository only"

# The README's C caller, built as the README says, in the kit's folder.
sh "$source/tests/kit/readme_blocks.sh" "$kit/README.md" "$work/blocks" >/dev/null
if [ -s "$work/blocks/c-caller-1" ] && [ -s "$work/blocks/kit-commands-1" ]; then
    cp "$work/blocks/c-caller-1" "$kit/setup.c"
    sed -n '1,/^$/p' "$work/blocks/kit-commands-1" | grep -v '^$' >"$work/commands"  # its first lines
    [ "$arch" = i686 ] || sed -i "s/i686-w64-mingw32/$arch-w64-mingw32/" "$work/commands"
    (cd "$kit" && sh -eu "$work/commands") >"$work/c-caller.log" 2>&1 ||
        { cat "$work/c-caller.log"; fail "the README's C caller does not build from the kit"; }
    [ -f "$kit/setup.exe" ] || fail "the README's commands made no setup.exe"
    rm -f "$kit/setup.c" "$kit/setup.exe"
else
    fail "the README has no checked C caller and commands"
fi

# The NSIS example, from the kit's DLL; the companions are the installer author's own files.
mkdir -p "$work/companions"
for name in secagent LumaroBrowser LumaroViewer LumaroFilter; do printf 'a companion' >"$work/companions/$name.dll"; done
makensis -V2 "-DLUMARO_DLL=$kit/bin/LumaroInstUtils.dll" "-DCOMPANIONS=$work/companions" \
    "-DOUTFILE=$work/lumaro-setup.exe" "$kit/examples/nsis/lumaro-setup.nsi" >"$work/nsis.log" 2>&1 ||
    { cat "$work/nsis.log"; fail "the NSIS example does not build from the kit"; }

# Visual C++-style callers against the kit's header and LumaroInstUtils.lib, run under Wine.
sh "$source/tests/kit/msvc_caller.sh" "$source" "$kit/include" "$kit/bin/LumaroInstUtils.dll" \
    "$kit/lib/LumaroInstUtils.lib" "$prefix" "$work/msvc" "$arch" || fail "the MSVC-style callers fail with the kit"

lumaro_finish "kit zip ($suffix): stands alone"
