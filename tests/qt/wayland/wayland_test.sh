#!/usr/bin/env bash
# Test of artwheel on a native Wayland session: a headless weston with the test's module
# (maximizer_module.c), which reports the windows and works them as a compositor and a user
# would. artwheel, given only WAYLAND_DISPLAY and XDG_SESSION_TYPE, starts on Wayland with
# its desktop entry's id and one fixed size; maximized by the compositor, and then drawn
# again when F6 shows the About box, it keeps running at its size; maximized and asked for
# another size with the About box open, and drawn again when Enter closes it, the same;
# maximized, and drawn again when Alt hands the keyboard to the menu bar (which brings no
# word from the compositor first), the same.
# Usage: wayland_test.sh ARTWHEEL MODULE
# Exits with 77 (skipped) only when weston cannot be started.
set -euo pipefail
artwheel="$(realpath "$1")"
module="$(realpath "$2")"
patience=30
requested_size=800x600  # what the module asks the windows for

skip() {
    echo "SKIPPED: $*"
    exit 77
}
fail() {
    echo "FAILED: $*" >&2
    [ -f "$work/artwheel.log" ] && sed 's/^/artwheel: /' "$work/artwheel.log" >&2
    [ -f "$work/windows" ] && tail -n 5 "$work/windows" | sed 's/^/weston: /' >&2
    exit 1
}
command -v weston >/dev/null || fail "weston is not installed (tools/setup.sh installs it)"

work="$(mktemp -d)"
weston_pid=""
artwheel_pid=""
# Ends what the test started, by the process ids it kept, whichever of them has ended already.
stop() {
    if [ -n "$artwheel_pid" ]; then kill "$artwheel_pid" 2>/dev/null || true; fi
    if [ -n "$weston_pid" ]; then kill "$weston_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap stop EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../../../tools/screenshot/private_home.sh"
use_private_home "$work"
socket=artwheel-test
weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 --no-config \
    --socket="$socket" --modules="$module" --log="$work/weston.log" >"$work/windows" 2>&1 &
weston_pid=$!
for ((try = 0; try < patience * 10; try++)); do
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    kill -0 "$weston_pid" 2>/dev/null || skip "weston cannot be started: $(tail -n 1 "$work/weston.log")"
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || skip "weston made no socket"

# Asks the module for a report and prints it: for each window, the top one first, a line
# "window ID SIZE" and a line "commits ID FRAMES".
report() {
    local reports
    reports="$(grep -c '^reported$' "$work/windows" || true)"
    kill -USR2 "$weston_pid"
    for ((try = 0; try < patience * 10; try++)); do
        if [ "$(grep -c '^reported$' "$work/windows" || true)" -gt "$reports" ]; then
            tac "$work/windows" | sed -n '2,/^reported$/p' | grep -v '^reported$' | tac
            return 0
        fi
        sleep 0.1
    done
    return 1
}
# One line for each window, the top one first.
windows() {
    report | grep '^window ' || true
}
# The frames the program's windows have committed since the module saw them.
frames() {
    report | awk '$1 == "commits" && $2 == "com.example.artwheel" { sum += $3 } END { print sum + 0 }'
}
# What the module has done so far: maximizes, size requests and key presses.
actions_done() {
    grep -cE '^(maximized|resized|pressed)$' "$work/windows" || true
}
# The lowest of the program's windows: the main window, under a box it shows.
main_window() {
    windows | grep '^window com\.example\.artwheel [1-9]' | tail -n 1 || true
}
# Sends the module a signal and waits until it has done what the signal asks; with "frame",
# also until the program has answered with a frame. $1: the signal, $2: "frame" or nothing.
work_it() {
    local deadline=$((SECONDS + patience)) done before=""
    kill -0 "$artwheel_pid" 2>/dev/null || fail "artwheel ended before $1"
    done="$(actions_done)"
    [ "${2:-}" = frame ] && before="$(frames)"
    kill "-$1" "$weston_pid"
    until (($(actions_done) > done)) && { [ -z "$before" ] || (($(frames) > before)); }; do
        ((SECONDS < deadline)) || fail "no answer came to $1 (frames before: ${before:-none})"
        sleep 0.1
    done
}
# Fails unless the program still runs and comes to show the number of windows, the main one
# at its size. $1: windows, $2: after what.
expect_running_at_size() {
    local deadline=$((SECONDS + patience)) count main
    while true; do
        kill -0 "$artwheel_pid" 2>/dev/null || fail "artwheel ended after $2"
        count="$(windows | wc -l)"
        main="$(main_window)"
        [ "$count $main" = "$1 window com.example.artwheel $size" ] && break
        ((SECONDS < deadline)) || fail "after $2 artwheel shows $count windows, the lowest $main"
        sleep 0.1
    done
}

(cd "$work" && exec env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY="$socket" \
    XDG_SESSION_TYPE=wayland "$artwheel") >"$work/artwheel.log" 2>&1 &
artwheel_pid=$!
shown=""
for ((try = 0; try < patience * 10; try++)); do
    kill -0 "$artwheel_pid" 2>/dev/null || fail "artwheel ended at its start"
    shown="$(main_window)"
    [ -n "$shown" ] && break
    sleep 0.1
done
[ -n "$shown" ] || fail "no window of the id com.example.artwheel showed"
read -r _ _ size <<<"$shown"
[ "$size" != "${requested_size}" ] || fail "the window starts at the size the test asks for later"

work_it USR1 frame
work_it HUP
expect_running_at_size 2 "a maximize and F6, which shows the About box"

work_it USR1 frame
work_it WINCH
work_it RTMIN
expect_running_at_size 1 "a maximize, a resize and Enter, which closes the About box"

work_it USR1 frame
work_it RTMIN+1 frame
expect_running_at_size 1 "a maximize and Alt, which draws the menu bar again"
echo "PASSED: artwheel ran natively on Wayland at its one size through maximizes and a resize"
