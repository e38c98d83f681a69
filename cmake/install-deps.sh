#!/usr/bin/env bash
# Installs what the build and the tests need, and only what is missing; packages named on the
# command line are needed too (`make screenshot` adds its own).
# Safe to run again: with everything present it touches nothing.
set -euo pipefail

# llvm's llvm-dlltool makes the MSVC-style import library; clang and lld build the tests' MSVC callers.
packages=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64 cmake googletest make nsis osslsigncode openssl
    llvm lld clang "$@")
# npm installs the Inno Setup compiler for the tests (into the build tree); any npm will do, so
# Debian's is added only when the machine has none (a Node.js from elsewhere brings its own).
command -v npm >/dev/null 2>&1 || packages+=(npm)

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

need_arch=0
dpkg --print-foreign-architectures | grep -qx i386 || need_arch=1

missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done

[ "$need_arch" = 0 ] && [ ${#missing[@]} = 0 ] && exit 0

command_text=""
[ "$need_arch" = 1 ] && command_text="dpkg --add-architecture i386 && "
command_text+="apt-get update && apt-get install -y --no-install-recommends ${missing[*]:-${packages[*]}}"

if [ "$(id -u)" != 0 ]; then
    echo "Missing build tools. Run as root:" >&2
    echo "    $command_text" >&2
    exit 1
fi

echo "Installing: ${missing[*]:-(i386 architecture)}"
[ "$need_arch" = 1 ] && dpkg --add-architecture i386
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]:-${packages[@]}}"
