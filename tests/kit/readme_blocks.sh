#!/bin/sh
# Extracts the README's checked code blocks: each indented block that follows a line
# `<!-- checked: KIND -->` is written, without its indent, to DIR/KIND-N (N counting from 1).
# Usage: readme_blocks.sh README DIR; prints the files written.
set -eu
mkdir -p "$2"
awk -v dir="$2" '
    /^<!-- checked: [a-z0-9-]+ -->$/ { kind = $3; count[kind]++; file = dir "/" kind "-" count[kind]; taking = 1; started = 0; print file; next }
    taking && /^    / { sub(/^    /, ""); print > file; started = 1; next }
    taking && /^$/ { if (started) print "" > file; next }
    taking { taking = 0; close(file) }
' "$1"
