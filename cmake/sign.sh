#!/bin/sh
# Signs LumaroInstUtils.dll and lumaro-call.exe (Authenticode, SHA-256) into a folder of
# their own; the build's unsigned files stay as they are, byte for byte.
# Usage: sign.sh BUILD_DIR
#   LUMARO_SIGN_PFX            PKCS#12 file with the code-signing certificate, its chain and key
#   LUMARO_SIGN_PASSWORD_FILE  file holding that file's password; osslsigncode reads it itself,
#                              so the password is never on a command line (omit it for none)
#   LUMARO_SIGN_TIMESTAMP_URL  RFC 3161 time-stamp server. Without one the signing time is the
#                              last commit's (SOURCE_DATE_EPOCH when set), so that signing the
#                              same build twice gives the same bytes
#   LUMARO_SIGNED_DIR          where the signed files go (default BUILD_DIR/signed)
# Beside each signed file NAME.unsigned-sha256 records the file it was made from, so that
# `cmake --install` and `make dist` take a signed copy only while it matches the build.
set -eu
build=$1
source=$(cd "$(dirname "$0")/.." && pwd)
signed=${LUMARO_SIGNED_DIR:-$build/signed}

if [ -z "${LUMARO_SIGN_PFX:-}" ]; then
    echo "sign: set LUMARO_SIGN_PFX to the PKCS#12 file of the code-signing certificate" >&2
    exit 2
fi
[ -r "$LUMARO_SIGN_PFX" ] || { echo "sign: cannot read $LUMARO_SIGN_PFX" >&2; exit 2; }

set -- -pkcs12 "$LUMARO_SIGN_PFX" -h sha256 -n LumaroInstUtils
if [ -n "${LUMARO_SIGN_PASSWORD_FILE:-}" ]; then
    [ -r "$LUMARO_SIGN_PASSWORD_FILE" ] || { echo "sign: cannot read $LUMARO_SIGN_PASSWORD_FILE" >&2; exit 2; }
    set -- "$@" -readpass "$LUMARO_SIGN_PASSWORD_FILE"
fi
if [ -n "${LUMARO_SIGN_TIMESTAMP_URL:-}" ]; then
    set -- "$@" -ts "$LUMARO_SIGN_TIMESTAMP_URL"
else
    time=${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct 2>/dev/null || true)}
    if [ -z "$time" ]; then
        echo "sign: no commit to take the signing time from; set SOURCE_DATE_EPOCH" >&2
        exit 2
    fi
    set -- "$@" -time "$time"
fi

mkdir -p "$signed"
for name in LumaroInstUtils.dll lumaro-call.exe; do
    [ -f "$build/$name" ] || { echo "sign: $build/$name is missing: run make first" >&2; exit 1; }
    rm -f "$signed/$name.partial"
    # A failed signature or time stamp leaves no file behind that could pass for a signed one.
    if ! osslsigncode sign "$@" -in "$build/$name" -out "$signed/$name.partial" >"$signed/sign.log" 2>&1; then
        cat "$signed/sign.log" >&2
        rm -f "$signed/$name.partial"
        echo "sign: signing $name failed" >&2
        exit 1
    fi
    mv -f "$signed/$name.partial" "$signed/$name"
    sha256sum "$build/$name" | cut -d' ' -f1 >"$signed/$name.unsigned-sha256"
    echo "signed: $signed/$name"
done
rm -f "$signed/sign.log"
