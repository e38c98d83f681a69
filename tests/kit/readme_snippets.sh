#!/bin/sh
# The documents' snippets work as written (README.md, docs/reference.md, docs/installers.md,
# CONTRIBUTING.md): each NSIS fragment compiles with makensis inside a minimal installer, each
# Inno Setup declaration set compiles with ISCC inside a minimal script and declares what the
# tested example also declares word for word (so the documents and examples/ cannot drift
# apart), and the registration list is walked by RegisterAll (through lumaro-call, silently,
# into a log) entry by entry. Every checked block must have a checker here or in the kit's zip
# test (c-caller, kit-commands) or the signing test (sign-recipe).
# Usage: readme_snippets.sh SOURCE BUILD PREFIX WORK
set -eu
. "$(dirname "$0")/../rig/test-script.sh"
lumaro_arguments source build prefix work -- "$@"
dll=$build/LumaroInstUtils.dll
# The Inno Setup compiler the build installed for the example's tests (tests/inno).
iscc=$(dirname "$(ls "$build"/innosetup-*/node_modules/innosetup/bin/ISCC.exe | head -1)")
lumaro_fresh_work
mkdir "$work/companions"
example=$source/examples/inno/lumaro-setup.iss
for name in secagent LumaroBrowser LumaroViewer LumaroFilter; do
    printf 'a companion' >"$work/companions/$name.dll"  # what the setup packs, never runs here
done

# A declaration: its function or procedure line with the external line after it, blanks squeezed.
declarations() {
    awk '/^[ \t]*(function|procedure) / { head = $0; next }
         head != "" && /^[ \t]*external / { print head " " $0 } { head = "" }' "$1" | tr -s ' \t' '  ' | sed 's/^ //'
}
declarations "$example" >"$work/example.declarations"
# The exports a declaration line calls with the given option (setuponly, uninstallonly).
exports_with() {
    grep "cdecl $1" | sed "s/.*external '\([A-Za-z]*\)@.*/\1/" | sort -u
}
exports_with uninstallonly <"$work/example.declarations" >"$work/example.uninstaller"

for document in README.md docs/reference.md docs/installers.md CONTRIBUTING.md; do
  blocks=$work/blocks/$(basename "$document" .md)
  for block in $(sh "$source/tests/kit/readme_blocks.sh" "$source/$document" "$blocks"); do
    kind=$(basename "$block" | sed 's/-[0-9]*$//')
    [ -s "$block" ] || fail "$(basename "$block"): an empty block"
    case $kind in
    nsis-fragment)
        {
            echo 'Unicode true'
            echo '!include LogicLib.nsh'
            echo 'Name "README fragment"'
            echo "OutFile \"$work/fragment.exe\""
            echo 'RequestExecutionLevel user'
            echo 'Section'
            cat "$block"
            echo 'SectionEnd'
        } >"$block.nsi"
        cp "$dll" "$blocks/LumaroInstUtils.dll"
        (cd "$blocks" && makensis -V2 "$block.nsi") >"$block.log" 2>&1 ||
            { cat "$block.log"; fail "$(basename "$block") does not compile"; }
        ;;
    inno-declarations)
        # A function the example declares too must be declared exactly as there.
        declarations "$block" | while IFS= read -r declaration; do
            name=$(echo "$declaration" | sed 's/^[a-z]* \([A-Za-z]*\).*/\1/')
            grep -qE "^(function|procedure) $name\(" "$work/example.declarations" || continue
            grep -qxF "$declaration" "$work/example.declarations" ||
                echo "FAIL: $document $(basename "$block"): not declared so by the example: $declaration"
        done >"$block.drift"
        [ -s "$block.drift" ] && { cat "$block.drift"; fail "$(basename "$block") differs from the example"; }
        # What setup and the uninstaller of the example both call needs a declaration for each.
        declarations "$block" | exports_with setuponly >"$block.setup"
        declarations "$block" | exports_with uninstallonly >"$block.uninstaller"
        for export in $(comm -12 "$block.setup" "$work/example.uninstaller"); do
            grep -qx "$export" "$block.uninstaller" ||
                fail "$(basename "$block"): $export is declared setuponly but not for the uninstaller, which calls it"
        done
        {
            printf '[Setup]\nAppName=README check\nAppVersion=1\nDefaultDirName={autopf}\\README check\n'
            printf 'OutputDir={#OUTPUT_DIR}\nOutputBaseFilename=lumaro-setup\n\n'
            grep -q '^\[Files\]' "$block" || printf '[Files]\nSource: "LumaroInstUtils.dll"; Flags: dontcopy\n\n'
            grep -q '^\[Code\]' "$block" || printf '[Code]\n'
            cat "$block"
        } >"$block.iss"
        sh "$source/tests/inno/build-setup.sh" "$prefix" "$iscc" "$block.iss" "$dll" "$work/companions" \
            "$block.exe" >"$block.log" 2>&1 || { cat "$block.log"; fail "$(basename "$block") does not compile"; }
        ;;
    registration-list)
        cp "$block" "$work/list.ini"
        cp "$dll" "$build/lumaro-call.exe" "$work/"
        windows=$("$source/tests/rig/wine-run.sh" "$prefix" winepath -w "$work" 2>/dev/null | tr -d '\r')
        "$source/tests/rig/wine-run.sh" "$prefix" "$work/lumaro-call.exe" SetNoticeModeW 1 "$windows\\list.log" -- \
            RegisterAll "$windows\\list.ini" >"$block.log" 2>&1 || { cat "$block.log"; fail "RegisterAll of the README's list failed"; }
        # One failure notice per entry, in order: none of the listed libraries is here.
        sed -n 's/^FILE[0-9]*=\(.*\)$/\1 Did Not Successfully Register /p' "$block" | tr -d '\r' >"$work/list.expected"
        # Each line names the failure's stage and status after the text; which depends on the folders.
        cut -f3 "$work/list.log" | tr -d '\r' | sed 's/ (not found: error [23])$//' >"$work/list.logged"
        [ -s "$work/list.expected" ] && cmp -s "$work/list.expected" "$work/list.logged" ||
            { cat "$work/list.log"; fail "RegisterAll did not walk the README's list as it says"; }
        ;;
    c-caller | kit-commands | sign-recipe) ;;  # run from the kit's zip and by the signing test
    *) fail "$document $(basename "$block"): no test runs blocks of kind $kind" ;;
    esac
  done
done

lumaro_finish "README snippets: all compile"
