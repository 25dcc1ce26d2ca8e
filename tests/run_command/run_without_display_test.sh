#!/usr/bin/env bash
# tools/run.sh where no display answers (none named, an X server that is not there, a
# Wayland socket that is missing): one line saying so on standard error, nothing else, exit
# status 1, and nothing built or started.
# Usage: run_without_display_test.sh REPOSITORY
set -euo pipefail
run="$1/tools/run.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"

failures=0
# $1: what the case is; the rest: the environment's display variables for it.
expect_refused() {
    local what="$1" status=0
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" "$@" \
        "$run" >"$work/out" 2>"$work/err" || status=$?
    if [ "$status" -ne 1 ] || [ -s "$work/out" ] || [ "$(wc -l <"$work/err")" -ne 1 ] ||
        ! grep -q "no display" "$work/err"; then
        echo "FAILED ($what): exit status $status, standard output:" >&2
        cat "$work/out" >&2
        echo "standard error:" >&2
        cat "$work/err" >&2
        failures=$((failures + 1))
    fi
}

expect_refused "no display named"
# Display 32765 is far above what a desktop or the tests' Xvfb take.
expect_refused "an X server that is not there" DISPLAY=:32765
expect_refused "a missing Wayland socket" WAYLAND_DISPLAY=wayland-missing
expect_refused "both missing" DISPLAY=:32765 WAYLAND_DISPLAY="$work/runtime/none"
[ "$failures" -eq 0 ] || exit 1
echo "PASSED: tools/run.sh refuses in one line when no display answers"
