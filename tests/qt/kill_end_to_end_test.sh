#!/usr/bin/env bash
# artwheel killed (SIGKILL) at chosen file calls of Del and F9 on a virtual X server. Del:
# when the names file is moved aside (the data file already is), while the new pair is
# written, and when the second backup is removed (the first is gone); a fresh artwheel then
# loads the library (finishing or undoing the delete, and saying so), and the library is
# whole, as before the delete or as after it, with no backup left. F9: between the picture
# and its name; the library saved to shows as before, every picture with its own name.
# Usage: kill_end_to_end_test.sh ARTWHEEL SAMPLES_DIR GRAB_TOOL SCREENSHOT.png KILL_PRELOAD
# Exits with 77 (skipped) only when no X server can be started.
set -euo pipefail
needed_tools=(xdotool)
source "$(dirname "${BASH_SOURCE[0]}")/end_to_end_session.sh" "$@"
preload="$(realpath "$5")"
# A preloaded library must not be told apart from the program's own by the sanitizers.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

library="$work/library"
picture_bytes=572
name_bytes=16
message_box='^ARTWHEEL - '

fresh_library() {
    rm -rf "$library"
    mkdir "$library"
    cp "$samples/DEMO.DAT" "$samples/DEMO.NAM" "$library/"
}
fresh_library
pictures=$(($(stat -c %s "$library/DEMO.DAT") / picture_bytes))
dd if="$samples/DEMO.DAT" bs="$picture_bytes" skip=1 status=none >"$work/data_after"
dd if="$samples/DEMO.NAM" bs="$name_bytes" skip=1 status=none >"$work/names_after"

# Starts artwheel with the preload; $1: the call to be killed at (0: none), $2: a call log.
start_watched() {
    export ARTWHEEL_KILL_DIR="$library" ARTWHEEL_KILL_AT="$1" ARTWHEEL_CALL_LOG="$2"
    export LD_PRELOAD="$preload"
    start_artwheel "$artwheel" "$work" "$work/artwheel.log" || fail "artwheel did not start"
    unset ARTWHEEL_KILL_DIR ARTWHEEL_KILL_AT ARTWHEEL_CALL_LOG LD_PRELOAD
}
# Answers the message box on show with its default button.
answer_message() {
    local box
    box="$(wait_for_window "$message_box")" || return 1
    press_in "$box" Return
}
# Del, answered Yes.
delete_shown() {
    press_in "$main_window" Delete
    answer_message || fail "Del asked no question"
}
# Loads DEMO.DAT, answering whatever message the settling of a delete shows first.
load_settled() {
    local dialog deadline=$((SECONDS + session_patience)) box
    press_in "$main_window" F7
    dialog="$(wait_for_window '^Select/Enter Filename$')" || return 1
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 5 "$library/DEMO.DAT"
    xdotool key Return
    while ((SECONDS < deadline)); do
        xdotool search --onlyvisible --name '^Now Clipping DEMO\.DAT$' >/dev/null 2>&1 && return 0
        # The main window bears the default caption too while nothing is loaded.
        box="$(xdotool search --onlyvisible --name "$message_box" 2>/dev/null |
            grep -vx "$main_window" | head -n 1)" || true
        if [ -n "$box" ]; then
            settled=1
            press_in "$box" Return
        fi
        sleep 0.1
    done
    return 1
}
quit() {
    press_in "$main_window" Escape
    local status=0
    wait "$artwheel_pid" || status=$?
    artwheel_pid=""
    [ "$status" -eq 0 ] || fail "artwheel ended with exit code $status after Esc"
}

# One undisturbed delete, counted: the kill points are taken from its calls.
start_watched 0 "$work/calls"
load_library "$main_window" "$library/DEMO.DAT" 'DEMO\.DAT' || fail "F7 did not load DEMO.DAT"
loaded=$(wc -l <"$work/calls")
delete_shown
answer_message || fail "Del showed no result"
quit
cmp -s "$library/DEMO.DAT" "$work/data_after" || fail "the counted delete did not delete"
# The Nth call among the delete's own that is of this kind: $1 kind, $2 N.
call_of() {
    awk -v from="$loaded" -v kind="$1" -v nth="$2" \
        '$1 > from && $2 == kind && ++seen == nth { print $1; exit }' "$work/calls"
}
points=("$(call_of renameat2 2)" "$(call_of fwrite 3)" "$(call_of unlink 2)")
for point in "${points[@]}"; do
    [ -n "$point" ] || fail "the delete made fewer calls than expected: $(cat "$work/calls")"
done

for point in "${points[@]}"; do
    fresh_library
    start_watched "$point" ""
    load_library "$main_window" "$library/DEMO.DAT" 'DEMO\.DAT' ||
        fail "call $point: F7 did not load DEMO.DAT"
    delete_shown
    status=0
    wait "$artwheel_pid" || status=$?
    artwheel_pid=""
    [ "$status" -eq 137 ] || fail "call $point: artwheel was not killed (exit $status)"

    settled=0
    start_artwheel "$artwheel" "$work" "$work/artwheel.log" || fail "artwheel did not start again"
    load_settled || fail "call $point: the library did not load after the kill"
    if cmp -s "$library/DEMO.DAT" "$samples/DEMO.DAT"; then
        cmp -s "$library/DEMO.NAM" "$samples/DEMO.NAM" ||
            fail "call $point: the pictures are as before the delete, the names are not"
    else
        cmp -s "$library/DEMO.DAT" "$work/data_after" ||
            fail "call $point: DEMO.DAT is neither as before nor as after the delete"
        cmp -s "$library/DEMO.NAM" "$work/names_after" ||
            fail "call $point: the pictures are as after the delete, the names are not"
    fi
    leftovers="$(find "$library" -name '*$')"
    [ -z "$leftovers" ] || fail "call $point: backups were left: $leftovers"
    echo "killed at call $point: whole$([ "$settled" -eq 1 ] && echo ", settled on loading")"
    quit
done
# F9 into a copy of the library, killed at the first write to its names file: the picture
# is in, its name is not, and a fresh artwheel shows the copy as it was.
save_into_copy() {
    press_in "$main_window" F9
    local dialog
    dialog="$(wait_for_window '^Select/Enter Filename$')" || fail "F9 showed no file dialog"
    xdotool windowfocus --sync "$dialog"
    xdotool type --delay 5 "$library/COPY.DAT"
    xdotool key Return
    answer_message || fail "F9 asked nothing about the existing pair"
}
fresh_copy() {
    fresh_library
    cp "$samples/DEMO.DAT" "$library/COPY.DAT"
    cp "$samples/DEMO.NAM" "$library/COPY.NAM"
}
fresh_copy
rm -f "$work/calls"
start_watched 0 "$work/calls"
load_library "$main_window" "$library/DEMO.DAT" 'DEMO\.DAT' || fail "F7 did not load DEMO.DAT"
loaded=$(wc -l <"$work/calls")
save_into_copy
answer_message || fail "F9 showed no result"
quit
[ "$(stat -c %s "$library/COPY.NAM")" -gt "$(stat -c %s "$samples/DEMO.NAM")" ] ||
    fail "the counted save did not save"
# The fwrites of the save: the picture, then its name.
point="$(call_of fwrite 2)"
[ -n "$point" ] || fail "the save made fewer writes than expected: $(cat "$work/calls")"
fresh_copy
start_watched "$point" ""
load_library "$main_window" "$library/DEMO.DAT" 'DEMO\.DAT' || fail "F7 did not load DEMO.DAT"
save_into_copy
status=0
wait "$artwheel_pid" || status=$?
artwheel_pid=""
[ "$status" -eq 137 ] || fail "F9 call $point: artwheel was not killed (exit $status)"
cmp -s "$library/COPY.NAM" "$samples/DEMO.NAM" || fail "F9 call $point: the names changed"
cmp -s -n "$(stat -c %s "$samples/DEMO.DAT")" "$library/COPY.DAT" "$samples/DEMO.DAT" ||
    fail "F9 call $point: a picture of the copy changed"
start_artwheel "$artwheel" "$work" "$work/artwheel.log" || fail "artwheel did not start again"
load_library "$main_window" "$library/COPY.DAT" 'COPY\.DAT' ||
    fail "F9 call $point: the copy did not load after the kill"
quit
echo "killed F9 at call $point: the copy is as before"
echo "PASSED: Del killed at ${#points[@]} of its file calls and F9 at one; the libraries were whole"
