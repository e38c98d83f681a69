# What the test scripts share, sourced by each after `set -eu`: their arguments by name, a
# work folder of their own made empty, one count of failures and one way to end.
#   lumaro_arguments NAME... -- "$@"  sets each NAME to the argument in its place; a missing
#                                     one ends the script with its usage line (status 2)
#   lumaro_fresh_work                 removes $work and makes it anew, empty; no failure yet
#   fail MESSAGE...                   prints "FAIL: MESSAGE" and counts it
#   lumaro_finish SUMMARY             with no failure prints SUMMARY and removes $work (what a
#                                     failure leaves is kept to be looked at); returns 0 then,
#                                     else 1: the script's last command, so its status
lumaro_arguments() {
    lumaro_names=
    while [ "$1" != -- ]; do
        lumaro_names="$lumaro_names $1"
        shift
    done
    shift
    for lumaro_name in $lumaro_names; do
        if [ $# = 0 ]; then
            echo "usage: $(basename "$0")$(echo "$lumaro_names" | tr a-z A-Z)" >&2
            exit 2
        fi
        eval "$lumaro_name=\$1"
        shift
    done
}

lumaro_fresh_work() {
    rm -rf "$work"
    mkdir -p "$work"
    failures=0
}

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

lumaro_finish() {
    [ "$failures" = 0 ] || return 1
    echo "$1"
    rm -rf "$work"
}
