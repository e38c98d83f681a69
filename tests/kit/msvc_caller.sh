#!/bin/sh
# Builds the MSVC-target C and C++ callers (clang for ARCH-pc-windows-msvc, lld-link with its
# defaults: /SAFESEH on x86) against include/LumaroInstUtils.h and the kit's LumaroInstUtils.lib,
# and runs them under Wine beside the DLL. Each caller prints its checks and exits with the
# number that failed. The kit's zip test runs it on the unpacked kit too.
# Usage: msvc_caller.sh SOURCE INCLUDE_DIR DLL LIB PREFIX WORK ARCH   (ARCH: i686 or x86_64)
set -eu
. "$(dirname "$0")/../rig/test-script.sh"
lumaro_arguments source include dll lib prefix work arch -- "$@"
lumaro_fresh_work
here=$source/tests/kit/msvc

case $arch in
    i686) machine=i386; link_machine=x86; sizes=keep; loader= ;;
    x86_64) machine=i386:x86-64; link_machine=x64; sizes=drop; loader=--wine64 ;;
    *) echo "unknown ARCH $arch" >&2; exit 2 ;;
esac

# kernel32's import library for the few functions the callers declare themselves.
if [ "$sizes" = drop ]; then sed 's/@[0-9]*$//' "$here/system.def" >"$work/system.def"; else cp "$here/system.def" "$work/"; fi
llvm-dlltool -m "$machine" -k -d "$work/system.def" -l "$work/kernel32.lib"

cp "$dll" "$work/LumaroInstUtils.dll"
for language in c c++; do
    name=caller-$(echo "$language" | tr + p)
    clang --target="$arch-pc-windows-msvc" -x "$language" -O1 -Wall -Werror -c \
        -I "$include" -I "$here" "$here/msvc_caller.c" -o "$work/$name.obj" ||
        { fail "$language caller does not compile"; continue; }
    # No /safeseh:no: lld-link's own default is what a Visual C++ user gets.
    lld-link /nologo /machine:$link_machine /subsystem:console /entry:CallerStart /nodefaultlib \
        "$work/$name.obj" "$lib" "$work/kernel32.lib" /out:"$work/$name.exe" \
        >"$work/$name.link.log" 2>&1 || { cat "$work/$name.link.log"; fail "$language caller does not link"; continue; }
    if "$source/tests/rig/wine-run.sh" $loader "$prefix" "$work/$name.exe" >"$work/$name.out" 2>&1; then
        tr -d '\r' <"$work/$name.out" | grep -q '^ok: StubUnRegisterServer is found' ||
            { cat "$work/$name.out"; fail "$language caller printed no checks"; }
    else
        cat "$work/$name.out"
        fail "$language caller under Wine: $(grep -c FAILED "$work/$name.out") checks failed"
    fi
done

lumaro_finish "msvc callers ($arch): all checks passed"
