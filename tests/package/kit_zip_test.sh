#!/bin/sh
# The zip of `make dist` stands alone: unpacked into an empty folder, every path its README
# names is in it; the README's C caller builds with the README's own command line from the
# kit's header and MinGW import library; the Visual C++-style callers build against the kit's
# LumaroInstUtils.lib and run under Wine; and each example the kit holds builds as its README
# says, with no option, from the kit's DLL and sample companions, and then installs and
# uninstalls silently in this prefix: NSIS (x86-unicode in the -win32 kit, amd64-unicode in the
# -win64 kit), Inno Setup (the -win32 kit only) and MSI (x86 or x64, into a folder of its own).
# The samples' log shows each registration and unregistration done before the uninstaller
# returned.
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

# Every path the kit's documents name that starts with a folder of the kit.
folders='bin|lib|include|examples|docs|samples'
for document in README.md docs/reference.md docs/installers.md; do
    [ -f "$kit/$document" ] || { fail "the kit has no $document"; continue; }
    grep -oE "(^|[^A-Za-z0-9_./-])($folders)/[A-Za-z0-9_.*/-]*[A-Za-z0-9_*]" "$kit/$document" | sed 's/^[^a-z]//' |
        sort -u >"$work/paths"
    while IFS= read -r path; do
        [ "$path" = docs/design.md ] && continue  # named as the repository's
        case $suffix/$path in win64/examples/inno*) continue ;; esac  # named as the -win32 kit's
        case $suffix/$path in win32/examples/nsis/kit.nsh) continue ;; esac  # named as the -win64 kit's
        [ -e "$kit/$path" ] || fail "$document names $path, which the kit lacks"
    done <"$work/paths"
done

# The README's C caller, built as the README says, in the kit's folder.
sh "$source/tests/kit/readme_blocks.sh" "$kit/README.md" "$work/blocks" >/dev/null
if [ -s "$work/blocks/c-caller-1" ] && [ -s "$work/blocks/kit-commands-1" ]; then
    cp "$work/blocks/c-caller-1" "$kit/setup.c"
    # Each line as written (MinGW; clang-cl and lld-link without a C runtime), for this kit's
    # architecture, and each program run beside its DLL: it ends with 0 once the DLL took its
    # log (an empty C:\ProgramData\LumaroInstUtils.log, the README's).
    grep -v '^$' "$work/blocks/kit-commands-1" |
        sed "s/i686-w64-mingw32/$arch-w64-mingw32/; s/i686-pc-windows-msvc/$arch-pc-windows-msvc/" >"$work/commands"
    while IFS= read -r command; do
        rm -f "$kit/setup.exe"
        (cd "$kit" && sh -eu -c "$command") >"$work/c-caller.log" 2>&1 ||
            { cat "$work/c-caller.log"; fail "the README's C caller does not build from the kit: $command"; continue; }
        cp "$kit/bin/LumaroInstUtils.dll" "$kit/LumaroInstUtils.dll"
        status=0
        "$source/tests/rig/wine-run.sh" $([ "$arch" = x86_64 ] && echo --wine64) "$prefix" "$kit/setup.exe" >/dev/null 2>&1 || status=$?
        [ "$status" = 0 ] || fail "the README's C caller built by \"$command\" ends with $status"
        rm -f "$kit/LumaroInstUtils.dll"
    done <"$work/commands"
    rm -f "$kit/setup.c" "$kit/setup.exe"
else
    fail "the README has no checked C caller and commands"
fi

# Visual C++-style callers against the kit's header and LumaroInstUtils.lib, run under Wine.
sh "$source/tests/kit/msvc_caller.sh" "$source" "$kit/include" "$kit/bin/LumaroInstUtils.dll" \
    "$kit/lib/LumaroInstUtils.lib" "$prefix" "$work/msvc" "$arch" || fail "the MSVC-style callers fail with the kit"

# The examples. Programs of the kit's architecture run with the loader of that architecture.
rig=$source/tests/rig
if [ "$arch" = x86_64 ]; then loader=--wine64; else loader=; fi
run() {  # run PROGRAM ARGUMENT...: in the prefix, bounded to 120 s
    timeout 120 "$rig/wine-run.sh" $loader "$prefix" "$@"
}
windows() {  # the Windows path of a Unix path in the build tree
    "$rig/wine-run.sh" "$prefix" winepath -w "$1" 2>/dev/null | tr -d '\r'
}
log=$work/samples.log
LUMARO_SAMPLE_LOG=$(windows "$log")
export LUMARO_SAMPLE_LOG
# expect_calls WHAT START...: the samples' log has a line starting so for each (name, entry),
# and is emptied for the next step
expect_calls() {
    what=$1
    shift
    for line in "$@"; do
        grep -q "^$line" "$log" 2>/dev/null || { cat "$log" 2>/dev/null || true; fail "$what: no \"$line\" in the samples' log"; }
    done
    rm -f "$log"
}
# A first install on a machine the product never saw: no DataDir in either hive (this
# architecture's view), and whatever the notice log held before is kept apart.
fresh_machine() {
    run reg delete 'HKCU\Software\Kestrane' /f >/dev/null 2>&1 || true
    run reg delete 'HKLM\Software\Kestrane' /f >/dev/null 2>&1 || true
    notice_log=$(find "$prefix/drive_c/users" -path '*/Temp/LumaroInstUtils.log' 2>/dev/null | head -1)
    logged_before=$( [ -n "$notice_log" ] && wc -l <"$notice_log" || echo 0)
}
# expect_first_install WHAT: setup logged only what a good install logs (the registrations'
# and the browser integration's notices, which mode 2 keeps off the screen): no "folder not
# found", no failure; both data folders are laid out.
expect_first_install() {
    notice_log=$(find "$prefix/drive_c/users" -path '*/Temp/LumaroInstUtils.log' 2>/dev/null | head -1)
    if [ -n "$notice_log" ]; then
        tail -n +$((logged_before + 1)) "$notice_log" | cut -f3 | tr -d '\r' |
            sed 's/^.*\\\(Lumaro[A-Za-z]*\.dll Successfully Registered!\) $/\1/' >"$work/first.notices"
        printf '%s\n' "LumaroViewer.dll Successfully Registered!" "LumaroFilter.dll Successfully Registered!" \
            "Found" "before getproc" "before call proc" "before free lib" >"$work/first.expected"
        cmp -s "$work/first.notices" "$work/first.expected" ||
            { cat "$work/first.notices"; fail "$1: a first install logged other notices than a good install's"; }
    else
        fail "$1: no notice log"
    fi
    ls -d "$prefix"/drive_c/users/*/AppData/Roaming/Kestrane/Lumaro/GateScripts >/dev/null 2>&1 ||
        fail "$1: no user data folder"
    [ -d "$prefix/drive_c/ProgramData/Kestrane/Lumaro/Kestrane/Lumaro/SSL" ] || fail "$1: no machine data folder"
}
# expect_nothing_left WHAT: the uninstall's REMOVEDATA=7 took both data folders; nothing of
# the product is left in Win.ini or Program Files.
expect_nothing_left() {
    ls -d "$prefix"/drive_c/users/*/AppData/Roaming/Kestrane >/dev/null 2>&1 && fail "$1 left the user data folder"
    [ -e "$prefix/drive_c/ProgramData/Kestrane" ] && fail "$1 left the machine data folder"
    grep -qi '^\[Lumaro\]' "$prefix/drive_c/windows/win.ini" 2>/dev/null && fail "$1 left [Lumaro] in Win.ini"
    for maker in "$prefix/drive_c/Program Files/Kestrane" "$prefix/drive_c/Program Files (x86)/Kestrane"; do
        [ -e "$maker" ] && fail "$1 left $maker: $(ls -R "$maker" | tr '\n' ' ')"
    done
    return 0
}
# wait_gone PATH: an uninstaller's copy finishes a moment after the first process returned
wait_gone() {
    waited=0
    while [ -e "$1" ] && [ $waited -lt 30 ]; do sleep 1; waited=$((waited + 1)); done
}
# NSIS: makensis in the example's folder, then /S into its own folder, and the uninstaller run
# in place with _?=, which makes it wait; then a first install into the default folder and its
# uninstaller as it comes, which returns at once and finishes from a copy.
(cd "$kit/examples/nsis" && makensis -V2 lumaro-setup.nsi) >"$work/nsis.log" 2>&1 ||
    { cat "$work/nsis.log"; fail "the NSIS example does not build from the kit"; }
if [ -f "$kit/examples/nsis/lumaro-setup.exe" ]; then
    folder="$work/nsis installed"  # a blank inside, as in Program Files
    # As the README says for Wine: /D= and _?= take the rest of the line unquoted, so their
    # folder's words go as arguments of their own (unquoted on purpose, with pathname expansion
    # off for the "?").
    set -f
    run "$kit/examples/nsis/lumaro-setup.exe" /S $(printf '/D=%s' "$(windows "$folder")") || fail "NSIS setup /S failed ($?)"
    expect_calls "NSIS setup" "LumaroViewer.dll DllRegisterServer" "LumaroFilter.dll DllRegisterServer" \
        "secagent.dll DLLRegisterSSL(" "LumaroBrowser.dll INSTALLBROWSERINTEGRATION"
    [ -f "$folder/uninstall.exe" ] || fail "NSIS setup did not install into $folder"
    run "$folder/uninstall.exe" /S $(printf '_?=%s' "$(windows "$folder")") || fail "NSIS uninstall.exe /S failed ($?)"
    set +f
    expect_calls "NSIS uninstall.exe /S _?=" "LumaroViewer.dll DllUnregisterServer" "LumaroFilter.dll DllUnregisterServer"
    [ -f "$folder/LumaroViewer.dll" ] && fail "the NSIS uninstaller left the companions"
    rm -rf "$folder"

    fresh_machine
    run "$kit/examples/nsis/lumaro-setup.exe" /S || fail "NSIS setup /S into the default folder failed ($?)"
    expect_first_install "NSIS setup"
    installed=$(ls -d "$prefix"/drive_c/Program\ Files*/Kestrane/Lumaro\ Pro 2>/dev/null | head -1)
    if [ -f "$installed/uninstall.exe" ]; then
        run "$installed/uninstall.exe" /S /REMOVEDATA=7 || fail "NSIS uninstall.exe /S failed ($?)"
        wait_gone "$(dirname "$installed")"
        expect_nothing_left "the NSIS uninstall"
    else
        fail "NSIS setup did not install into Program Files\Kestrane\Lumaro Pro"
    fi
    rm -f "$log"
fi

# Inno Setup, in the -win32 kit only: ISCC in the example's folder, then /VERYSILENT. The
# uninstaller's second process ends the uninstall a moment after the first returned.
if [ -d "$kit/examples/inno" ]; then
    [ "$arch" = i686 ] || fail "the $suffix kit holds the Inno Setup example, whose setups cannot load its DLL"
    iscc=$(ls -d "$build"/innosetup-*/node_modules/innosetup/bin | head -1)
    (cd "$kit/examples/inno" && run "$iscc/ISCC.exe" /Q lumaro-setup.iss) >"$work/inno.log" 2>&1 ||
        { cat "$work/inno.log"; fail "the Inno Setup example does not build from the kit"; }
    if [ -f "$kit/examples/inno/lumaro-setup.exe" ]; then
        folder=$work/inno-installed
        run "$kit/examples/inno/lumaro-setup.exe" /VERYSILENT /SUPPRESSMSGBOXES "/DIR=$(windows "$folder")" ||
            fail "Inno setup /VERYSILENT failed ($?)"
        expect_calls "Inno setup" "LumaroViewer.dll DllRegisterServer" "LumaroFilter.dll DllRegisterServer" \
            "secagent.dll DLLRegisterSSL(" "LumaroBrowser.dll INSTALLBROWSERINTEGRATION"
        run "$folder/unins000.exe" /VERYSILENT /SUPPRESSMSGBOXES || fail "Inno unins000.exe failed ($?)"
        waited=0
        while [ -d "$folder" ] && [ $waited -lt 30 ]; do sleep 1; waited=$((waited + 1)); done
        expect_calls "Inno unins000.exe" "LumaroViewer.dll DllUnregisterServer" "LumaroFilter.dll DllUnregisterServer"
        [ -d "$folder" ] && fail "the Inno uninstaller left $folder"
        rm -rf "$folder"

        fresh_machine
        run "$kit/examples/inno/lumaro-setup.exe" /VERYSILENT /SUPPRESSMSGBOXES || fail "Inno setup into the default folder failed ($?)"
        expect_first_install "Inno setup"
        installed=$(ls -d "$prefix"/drive_c/Program\ Files*/Kestrane/Lumaro\ Pro 2>/dev/null | head -1)
        if [ -f "$installed/unins000.exe" ]; then
            run "$installed/unins000.exe" /VERYSILENT /SUPPRESSMSGBOXES /REMOVEDATA=7 || fail "Inno unins000.exe failed ($?)"
            wait_gone "$(dirname "$installed")"
            expect_nothing_left "the Inno uninstall"
        else
            fail "Inno setup did not install into Program Files\Kestrane\Lumaro Pro"
        fi
        rm -f "$log"
    fi
elif [ "$arch" = i686 ]; then
    fail "the $suffix kit has no Inno Setup example"
fi

# MSI: wixl in the example's folder, then msiexec /i and /x into a folder of its own.
if [ "$arch" = x86_64 ]; then
    (cd "$kit/examples/msi" && wixl -a x64 -D Arch=x64 -o lumaro-setup-x64.msi lumaro-setup.wxs) >"$work/msi.log" 2>&1 ||
        { cat "$work/msi.log"; fail "the MSI example does not build from the kit"; }
    package=$kit/examples/msi/lumaro-setup-x64.msi
else
    (cd "$kit/examples/msi" && wixl -a x86 -o lumaro-setup.msi lumaro-setup.wxs) >"$work/msi.log" 2>&1 ||
        { cat "$work/msi.log"; fail "the MSI example does not build from the kit"; }
    package=$kit/examples/msi/lumaro-setup.msi
fi
if [ -f "$package" ]; then
    folder=$work/msi-installed
    fresh_machine
    status=0
    run msiexec /i "$(windows "$package")" /qn /l*v "$(windows "$work/msi-install.log")" \
        "INSTALLDIR=$(windows "$folder")\\" || status=$?
    [ "$status" = 0 ] || { grep -a 'Return value\|Did Not' "$work/msi-install.log" | head -20; fail "msiexec /i failed ($status)"; }
    [ -f "$folder/Register.ini" ] || fail "the MSI package did not install into INSTALLDIR"
    # The list's entries lie beside it, wherever INSTALLDIR put it.
    expect_calls "msiexec /i" "LumaroViewer.dll DllRegisterServer" "LumaroFilter.dll DllRegisterServer"
    status=0
    run msiexec /x "$(windows "$package")" /qn /l*v "$(windows "$work/msi-uninstall.log")" REMOVEDATA=7 || status=$?
    [ "$status" = 0 ] || fail "msiexec /x failed ($status)"
    expect_calls "msiexec /x" "LumaroViewer.dll DllUnregisterServer" "LumaroFilter.dll DllUnregisterServer"
    [ -f "$folder/LumaroViewer.dll" ] && fail "msiexec /x left the companions"
    expect_nothing_left "msiexec /x REMOVEDATA=7"
    rm -rf "$folder"
fi

lumaro_finish "kit zip ($suffix): stands alone, its examples build and run"
