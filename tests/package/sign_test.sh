#!/bin/sh
# `make sign` with a throwaway certificate made as CONTRIBUTING.md says: the signatures verify
# against it, one changed byte breaks them, signing twice gives the same bytes, the unsigned
# build is left as it was, the signed DLL loads and runs under Wine, and `make dist` says
# whether its zip is signed. Refusals leave no file that could pass for signed.
# Usage: sign_test.sh SOURCE BUILD WORK EMULATOR...
#   EMULATOR  the command that runs a Windows program of the build's architecture under Wine
set -eu
. "$(dirname "$0")/../rig/test-script.sh"
lumaro_arguments source build work -- "$@"
shift 3  # the emulator's words remain
lumaro_fresh_work
files="LumaroInstUtils.dll lumaro-call.exe"

# A self-signed code-signing certificate in a password-protected PKCS#12 file, made by the
# CONTRIBUTING.md's own commands, as written (the indented block after <!-- checked: sign-recipe -->).
sed -n '/^<!-- checked: sign-recipe -->$/,/^$/p' "$source/CONTRIBUTING.md" | sed -n 's/^    //p' >"$work/recipe.sh"
grep -q '^openssl pkcs12' "$work/recipe.sh" || fail "the signing recipe of CONTRIBUTING.md is missing"
(cd "$work" && sh -eu recipe.sh) >"$work/openssl.log" 2>&1 || { cat "$work/openssl.log"; fail "the signing recipe of CONTRIBUTING.md fails"; }
mv "$work/try.pass" "$work/password"
mv "$work/try.pem" "$work/cert.pem"
mv "$work/try.pfx" "$work/signer.pfx"
grep -qx 'throwaway password' "$work/password" || fail "the recipe's password is not the one the leak check looks for"

sign() {  # sign SIGNED_DIR [VARIABLE=VALUE...]: runs the signing script as `make sign` does
    target=$1
    shift
    env LUMARO_SIGN_PFX="$work/signer.pfx" LUMARO_SIGN_PASSWORD_FILE="$work/password" \
        LUMARO_SIGN_TIMESTAMP_URL= LUMARO_SIGNED_DIR="$target" "$@" \
        sh "$source/cmake/sign.sh" "$build" >"$target.log" 2>&1
}

for name in $files; do sha256sum "$build/$name"; done >"$work/unsigned.sha256"

sign "$work/first" || { cat "$work/first.log"; fail "signing failed"; }
sign "$work/second" || fail "signing again failed"
for name in $files; do
    signed="$work/first/$name"
    cmp -s "$signed" "$work/second/$name" || fail "$name: signing twice gave different bytes"
    cmp -s "$signed" "$build/$name" && fail "$name: the signed file is the unsigned one"
    [ "$(cat "$signed.unsigned-sha256")" = "$(sha256sum "$build/$name" | cut -d' ' -f1)" ] ||
        fail "$name: the record of the unsigned original is wrong"
    osslsigncode verify -CAfile "$work/cert.pem" -in "$signed" >"$work/verify-$name.log" 2>&1 ||
        { cat "$work/verify-$name.log"; fail "$name: the signature does not verify"; }
    grep -qi "digest algorithm *: *sha256" "$work/verify-$name.log" || fail "$name: not signed with SHA-256"

    # One byte changed in the middle of the signed image.
    cp "$signed" "$work/changed-$name"
    offset=$(($(wc -c <"$signed") / 3))
    byte=$(od -An -tu1 -j "$offset" -N1 "$signed" | tr -d ' ')
    printf "\\$(printf %03o $(((byte + 1) % 256)))" |
        dd of="$work/changed-$name" bs=1 seek="$offset" conv=notrunc 2>/dev/null
    osslsigncode verify -CAfile "$work/cert.pem" -in "$work/changed-$name" >/dev/null 2>&1 &&
        fail "$name: a changed byte still verifies"
done
sha256sum -c --quiet "$work/unsigned.sha256" || fail "signing changed the unsigned build"

# Without the signing time fixed the signature would carry the current time: a different
# commit time must give different bytes, so the fixed time is really in there.
sign "$work/other-time" SOURCE_DATE_EPOCH=1000000000 || fail "signing with SOURCE_DATE_EPOCH failed"
cmp -s "$work/first/LumaroInstUtils.dll" "$work/other-time/LumaroInstUtils.dll" &&
    fail "the signing time is not taken from the commit"

# `make dist` ends by saying whether its zip holds the signed copies or the build's own files.
unset MAKEFLAGS MFLAGS  # cpack's own build step runs its own make, not the caller's job server
mkdir -p "$work/no-signed"
for case in first:signed no-signed:unsigned; do
    folder=${case%%:*}
    LUMARO_SIGNED_DIR=$work/$folder cpack --config "$build/CPackConfig.cmake" -B "$work/dist-$folder" \
        >"$work/dist-$folder.log" 2>&1 || { cat "$work/dist-$folder.log"; fail "cpack with $folder failed"; }
    report=$(sh "$source/cmake/dist-report.sh" "$work/dist-$folder"/*.zip | tail -1)
    case $report in
    *" is ${case#*:}"*) ;;
    *) fail "make dist with $folder reports: $report" ;;
    esac
done

# Refusals: a wrong password, no certificate, a time-stamp server that does not answer.
printf 'wrong\n' >"$work/wrong-password"
sign "$work/refused-password" LUMARO_SIGN_PASSWORD_FILE="$work/wrong-password" && fail "a wrong password signed"
sign "$work/refused-pfx" LUMARO_SIGN_PFX= && fail "signing without a certificate succeeded"
sign "$work/refused-stamp" LUMARO_SIGN_TIMESTAMP_URL=http://127.0.0.1:9/ &&
    fail "signing succeeded without the time stamp asked for"
for refused in refused-password refused-pfx refused-stamp; do
    for name in $files; do
        [ -e "$work/$refused/$name" ] && fail "$refused left $name behind"
    done
done
grep -q "throwaway password" "$work"/*.log && fail "the password appears in the signing output"

# The signed DLL and program run under Wine, side by side as in the kit.
run=$work/run
mkdir -p "$run"
cp "$work/first/LumaroInstUtils.dll" "$work/first/lumaro-call.exe" "$run/"
output=$("$@" "$run/lumaro-call.exe" StubUnRegisterServer a b c | tr -d '\r')
[ "$output" = "StubUnRegisterServer: 1" ] || fail "the signed DLL did not run: '$output'"

lumaro_finish "signing: all checks passed"
