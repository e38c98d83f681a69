#!/bin/sh
# Puts the figures of the two trees' benchmark runs side by side: the DLL's size, every line of
# a run that gives a ratio, the times of the folder chains (opened, removed) at each depth and
# the single removals of (f) and (g), under its figure's letter, with the 32-bit and the 64-bit
# DLL's value and the goal when the line names one.
# Usage: bench-summary.sh BENCH_LOG_32 BENCH_LOG_64
set -eu
awk '
    FNR == 1 { tree++ }
    /^\([a-z0-9]+\)/ { figure = substr($1, 1, index($1, ")")) }
    {
        line = $0
        sub(/^ +/, "", line)
        # The DLL gives its size in bytes.
        if (line ~ /^\(a\) DLL size +[0-9]+ bytes/) {
            match(line, /[0-9]+ bytes/)
            key = "(a) DLL size, bytes"
            if (!(key in seen)) { seen[key] = 1; order[++rows] = key }
            ratio[key, tree] = substr(line, RSTART, RLENGTH - 6)
            if (match(line, /\(goal[^)]*\)/)) goals[key] = substr(line, RSTART + 1, RLENGTH - 2)
            next
        }
        # The chains of folders give their times a depth too, besides the ratio of the two.
        if (line ~ /^depth +[0-9]+/ && line !~ / ratio/) {
            match(line, /[0-9]+\.[0-9]+/)
            value = substr(line, RSTART, RLENGTH) " s"
            label = line
            sub(/ +[0-9]+\.[0-9]+ s.*/, "", label)
            gsub(/ +/, " ", label)
            key = figure " " label
            if (!(key in seen)) { seen[key] = 1; order[++rows] = key }
            ratio[key, tree] = value
            next
        }
        # The single removals give one time a line: "<what>: <how> 0.0123 s".
        if ((figure == "(f)" || figure == "(g)") && line ~ /^[a-z].*: .* +[0-9]+\.[0-9]+ s/) {
            match(line, /[0-9]+\.[0-9]+ s/)
            value = substr(line, RSTART, RLENGTH)
            label = substr(line, 1, RSTART - 1)
            sub(/ +$/, "", label)
            gsub(/ +/, " ", label)
            key = figure " " label
            if (!(key in seen)) { seen[key] = 1; order[++rows] = key }
            ratio[key, tree] = value
            if (match(line, /\(goal[^)]*\)/)) goals[key] = substr(line, RSTART + 1, RLENGTH - 2)
            next
        }
        at = index(line, "ratio")
        if (at == 0 || (at > 1 && substr(line, at - 1, 1) != " ")) { previous = line; next }
        if (!match(substr(line, at), /[0-9]+\.[0-9]+/)) { previous = line; next }
        value = substr(line, at + RSTART - 1, RLENGTH)
        # A line that starts with its figures is labelled by the line above it.
        label = (line ~ /^[0-9]/) ? previous : substr(line, 1, at + RSTART - 2)
        sub(/ +$/, "", label)
        gsub(/ +/, " ", label)
        previous = line
        goal = ""
        if (match(line, /\(goal[^)]*\)/)) goal = substr(line, RSTART + 1, RLENGTH - 2)
        key = figure " " label
        if (!(key in seen)) { seen[key] = 1; order[++rows] = key }
        ratio[key, tree] = value
        if (goal != "") goals[key] = goal
    }
    END {
        printf "%-66s %9s %9s  %s\n", "sizes, ratios and times", "32-bit", "64-bit", ""
        for (i = 1; i <= rows; i++) {
            key = order[i]
            printf "%-66s %9s %9s  %s\n", substr(key, 1, 66), \
                ((key, 1) in ratio) ? ratio[key, 1] : "-", ((key, 2) in ratio) ? ratio[key, 2] : "-", goals[key]
        }
    }' "$1" "$2"
