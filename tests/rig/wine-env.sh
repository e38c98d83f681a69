# Wine's environment for every prefix the project makes (tests, bench, screenshot): sourced,
# then `lumaro_wine_env PREFIX`, or `lumaro_wine_headless PREFIX` for a run with no display
# (every run but the screenshot's). Quiet, no Mono or Gecko prompt, and nothing written outside
# the build tree: HOME (and the XDG folders) lie beside the prefix, so Wine finds no host
# folder to link to, and whatever winemenubuilder writes (menu entries, file types) stays there.
# winemenubuilder itself is off while a prefix is made (LUMARO_WINE_SETUP=1), when it would
# register every file type; at run time it stays on, since with it disabled a program that
# starts Wine's desktop process under a parent waiting on its output never finishes (seen
# with lumaro-call under the kit test).
lumaro_wine_env() {
    export WINEPREFIX="$1"
    export WINEDEBUG=-all
    # winedbg off: a program that crashes ends at once with its fault printed, rather than
    # waiting in Wine's crash debugger until the test's time runs out.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    if [ "${LUMARO_WINE_SETUP:-0}" = 1 ]; then
        export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
    fi
    export HOME="$1-home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
    mkdir -p "$HOME"
}

lumaro_wine_headless() {
    lumaro_wine_env "$1"
    unset DISPLAY
}
