#!/usr/bin/env bash
# artwheel with no desktop to show it on: --help and --version answer and exit 0, and
# started without a display that answers it says so in one line on standard error and
# exits 1, never with Qt's abort.
# Usage: artwheel_without_display_test.sh ARTWHEEL VERSION
set -euo pipefail
artwheel="$1"
version="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"

failures=0
fail() {
    echo "FAILED ($1): exit status $2, standard output:" >&2
    cat "$work/out" >&2
    echo "standard error:" >&2
    cat "$work/err" >&2
    failures=$((failures + 1))
}
# $1: what the case is, $2: the exit status expected, $3: a text standard output must hold
# (empty: standard output must be empty and standard error one line naming the display);
# the rest: the environment's display variables, then -- and the arguments.
expect() {
    local what="$1" want="$2" text="$3" status=0 settings=()
    shift 3
    while [ "$1" != "--" ]; do settings+=("$1"); shift; done
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/runtime" \
        HOME="$work" "${settings[@]}" "$artwheel" "$@" >"$work/out" 2>"$work/err" ||
        status=$?
    [ "$status" -eq "$want" ] || { fail "$what" "$status"; return; }
    if [ -n "$text" ]; then
        grep -qF -- "$text" "$work/out" && [ ! -s "$work/err" ] || fail "$what" "$status"
    else
        [ ! -s "$work/out" ] && [ "$(wc -l <"$work/err")" -eq 1 ] &&
            grep -q "no display" "$work/err" || fail "$what" "$status"
    fi
}

expect "--help without a display" 0 "Usage: artwheel" -- --help
expect "--version without a display" 0 "artwheel (ArtWheel) $version" -- --version
expect "--help among other arguments" 0 "Usage: artwheel" -- LIBRARY.DAT --help
expect "no display named" 1 "" --
expect "an X server that is not there" 1 "" DISPLAY=:32765 --
expect "a missing Wayland socket" 1 "" WAYLAND_DISPLAY=wayland-missing --
expect "both missing" 1 "" DISPLAY=:32765 WAYLAND_DISPLAY="$work/runtime/none" --
[ "$failures" -eq 0 ] || exit 1
echo "PASSED: artwheel answers --help and --version, and refuses in one line, without a display"
