# Wine's environment for every prefix the project makes (tests, bench, screenshot): sourced,
# then `lumaro_wine_env PREFIX`. Quiet, no Mono or Gecko prompt, and nothing written outside
# the build tree: winemenubuilder off (no menu entries or file types in the host's home) and
# HOME in a folder beside the prefix, so that Wine finds no host folder to link to.
lumaro_wine_env() {
    export WINEPREFIX="$1"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    export HOME="$1-home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
    mkdir -p "$HOME"
}
