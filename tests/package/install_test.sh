#!/bin/sh
# The caller's kit: `cmake --install` lays out bin/, lib/, include/, the examples this
# architecture's engines can load, the sample companions, the README, the reference, the
# installers' guide, the safety rules, the license, the changelog and the dialog's picture, with the build's own files, or with signed
# copies made from exactly those files; `make dist` zips the same layout under a versioned
# name. Runs no Wine.
# Usage: install_test.sh SOURCE BUILD CMAKE CPACK VERSION WORK PLATFORM
#   PLATFORM  win32 or win64: the tree's architecture, as the zip's name gives it
set -eu
. "$(dirname "$0")/../rig/test-script.sh"
lumaro_arguments source build cmake cpack version work platform -- "$@"
unset MAKEFLAGS MFLAGS  # cpack's own build step runs its own make, not the caller's job server
lumaro_fresh_work

# The 64-bit kit has no Inno Setup example (Inno Setup 6's setups are 32-bit) and names its
# NSIS target in kit.nsh.
case $platform in
win32) examples=$(cd "$source" && find examples -type f ! -name kit-x64.nsh | sort) ;;
*) examples="$(cd "$source" && find examples -type f ! -path 'examples/inno/*' ! -name kit-x64.nsh | sort)
examples/nsis/kit.nsh" ;;
esac
layout="CHANGELOG.md
LICENSE
README.md
bin/LumaroInstUtils.dll
bin/lumaro-call.exe
docs/dialog.png
docs/installers.md
docs/reference.md
docs/safety.md
$examples
include/LumaroInstUtils.h
lib/LumaroInstUtils.def
lib/LumaroInstUtils.lib
lib/libLumaroInstUtils.dll.a
samples/LumaroBrowser.dll
samples/LumaroFilter.dll
samples/LumaroViewer.dll
samples/secagent.dll"
layout=$(echo "$layout" | sort)

install() {  # install PREFIX SIGNED_DIR: `cmake --install` with that signed folder
    LUMARO_SIGNED_DIR=$2 "$cmake" --install "$build" --prefix "$1" >"$1.log" 2>&1 ||
        { cat "$1.log"; fail "cmake --install failed"; }
}
same() {  # same INSTALLED ORIGINAL
    cmp -s "$1" "$2" || fail "$1 is not $2"
}
# The PE header's machine field, as hex: 14c for i686, 8664 for x64.
machine() {
    header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
    od -An -tx2 -j$((header + 4)) -N2 "$1" | tr -d ' ' | sed 's/^0*//'
}
case $platform in
win32) expected_machine=14c ;;
win64) expected_machine=8664 ;;
*) echo "install_test: unknown platform $platform" >&2; exit 2 ;;
esac

# Unsigned: exactly the layout, each file the build's own.
mkdir -p "$work/no-signed"
install "$work/kit" "$work/no-signed"
[ "$(cd "$work/kit" && find . -type f | sed 's|^\./||' | sort)" = "$layout" ] ||
    fail "layout: $(cd "$work/kit" && find . -type f | sort | tr '\n' ' ')"
same "$work/kit/bin/LumaroInstUtils.dll" "$build/LumaroInstUtils.dll"
same "$work/kit/bin/lumaro-call.exe" "$build/lumaro-call.exe"
same "$work/kit/lib/libLumaroInstUtils.dll.a" "$build/libLumaroInstUtils.dll.a"
same "$work/kit/include/LumaroInstUtils.h" "$source/include/LumaroInstUtils.h"
same "$work/kit/lib/LumaroInstUtils.lib" "$build/kit/LumaroInstUtils.lib"
same "$work/kit/lib/LumaroInstUtils.def" "$build/kit/LumaroInstUtils.def"
same "$work/kit/docs/dialog.png" "$source/docs/dialog.png"
# The documents as they are in the repository.
for document in README.md LICENSE CHANGELOG.md docs/reference.md docs/installers.md docs/safety.md; do
    same "$work/kit/$document" "$source/$document"
done
# The kit's safety rules hold the design notes' table of refused folders, row for row.
refused_rows() { sed -n '/^## Refused folders/,/^## [^R]/p' "$1" | grep '^|'; }
[ "$(refused_rows "$source/docs/safety.md")" = "$(refused_rows "$source/docs/design.md")" ] ||
    fail "docs/safety.md's refused folders differ from docs/design.md's"
same "$work/kit/samples/LumaroViewer.dll" "$build/samples/LumaroViewer.dll"
# The kit of each architecture holds that architecture's programs.
for file in bin/LumaroInstUtils.dll bin/lumaro-call.exe samples/LumaroViewer.dll samples/LumaroFilter.dll \
    samples/secagent.dll samples/LumaroBrowser.dll; do
    [ "$(machine "$work/kit/$file")" = "$expected_machine" ] ||
        fail "$file is for machine $(machine "$work/kit/$file"), not $expected_machine ($platform)"
done

# A signed copy of the current DLL is taken; one of an older build is not, with a warning.
signed=$work/signed
mkdir -p "$signed"
printf 'signed copy' >"$signed/LumaroInstUtils.dll"
sha256sum "$build/LumaroInstUtils.dll" | cut -d' ' -f1 >"$signed/LumaroInstUtils.dll.unsigned-sha256"
printf 'stale copy' >"$signed/lumaro-call.exe"
echo 0000 >"$signed/lumaro-call.exe.unsigned-sha256"
install "$work/signed-kit" "$signed"
same "$work/signed-kit/bin/LumaroInstUtils.dll" "$signed/LumaroInstUtils.dll"
same "$work/signed-kit/bin/lumaro-call.exe" "$build/lumaro-call.exe"
tr -s ' \n' '  ' <"$work/signed-kit.log" | grep -q "signed from an older build" || fail "no warning for a stale signed file"

# `make dist`: the same layout in one folder named after the version, zipped.
LUMARO_SIGNED_DIR=$work/no-signed "$cpack" --config "$build/CPackConfig.cmake" -B "$work/dist" \
    >"$work/dist.log" 2>&1 || { cat "$work/dist.log"; fail "cpack failed"; }
zip=$work/dist/LumaroInstUtils-$version-$platform.zip
if [ -f "$zip" ]; then
    listed=$(cd "$work" && "$cmake" -E tar tf "$zip" | grep -v '/$' | sort)
    expected=$(echo "$layout" | sed "s|^|LumaroInstUtils-$version-$platform/|")
    [ "$listed" = "$expected" ] || fail "zip holds: $(echo "$listed" | tr '\n' ' ')"
    mkdir -p "$work/unzipped"
    (cd "$work/unzipped" && "$cmake" -E tar xf "$zip")
    same "$work/unzipped/LumaroInstUtils-$version-$platform/bin/LumaroInstUtils.dll" "$build/LumaroInstUtils.dll"
    same "$work/unzipped/LumaroInstUtils-$version-$platform/bin/lumaro-call.exe" "$build/lumaro-call.exe"
else
    fail "no $zip: $(ls "$work/dist")"
fi

lumaro_finish "kit: all checks passed"
