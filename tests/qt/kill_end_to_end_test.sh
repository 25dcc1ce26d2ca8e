#!/usr/bin/env bash
# artwheel killed (SIGKILL) at chosen file calls of Del and F9 on a virtual X server. Del:
# when the names file is moved aside (the data file already is), while the new pair is
# written, and when the second backup is removed (the first is gone); a fresh artwheel then
# loads the library (finishing or undoing the delete, and saying so), and the library is
# whole, as before the delete or as after it, with no backup left. F9, saving into a copy of
# the library in a folder of its own: while its intent record is written, between the picture
# and its name, and after its last sync; then F9 again, as a user would: the copy holds the
# picture once with its name (twice after a save that had written everything), nothing else.
# Usage: kill_end_to_end_test.sh ARTWHEEL SAMPLES_DIR GRAB_TOOL SCREENSHOT.png KILL_PRELOAD
# Exits with 77 (skipped) only when no X server can be started.
set -euo pipefail
needed_tools=(xdotool)
source "$(dirname "${BASH_SOURCE[0]}")/end_to_end_session.sh" "$@"
source "$root/tests/crash/preload_copy.sh"
copy_preload "$5" "$work"
trap 'stop_session; rm -rf "$work" "$preload_folder"' EXIT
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

# Starts artwheel with the preload; $1: the call to be killed at (0: none), $2: a call log,
# $3: the folder watched (the library's by default).
start_watched() {
    export ARTWHEEL_KILL_DIR="${3:-$library}" ARTWHEEL_KILL_AT="$1" ARTWHEEL_CALL_LOG="$2"
    export LD_PRELOAD="$preload"
    start_artwheel "$artwheel" "$work" "$work/artwheel.log" || fail "artwheel did not start"
    unset ARTWHEEL_KILL_DIR ARTWHEEL_KILL_AT ARTWHEEL_CALL_LOG LD_PRELOAD
}
# Answers the message box on show with its default button; answered_box keeps its id.
answered_box=""
answer_message() {
    local box
    box="$(wait_for_window "$message_box")" || return 1
    answered_box="$box"
    press_in "$box" Return
    wait_for_no_box "the box answered" "$box"
}
# Waits until no message box stands over the main window (or, with $2, until that one has
# gone), so that the next key reaches the main window and not a box that is still closing.
# $1: what is waited for, for the failure.
wait_for_no_box() {
    local deadline=$((SECONDS + session_patience)) boxes
    while ((SECONDS < deadline)); do
        boxes="$(xdotool search --onlyvisible --name "$message_box" 2>/dev/null |
            grep -vx "$main_window")" || true
        if [ -n "${2:-}" ]; then
            grep -qx "$2" <<<"$boxes" || return 0
        else
            [ -n "$boxes" ] || return 0
        fi
        sleep 0.1
    done
    fail "$1: a message box still stands after $session_patience s"
}
# Waits for artwheel to end, for at most session_patience seconds, and sets status to its
# exit code; fails naming the case when it goes on. With $2 "killed", a message box other
# than the one just answered fails at once: artwheel went on past the call it was to be
# killed at, and would wait there for an answer. $1: the case.
wait_for_end() {
    local deadline=$((SECONDS + session_patience)) box
    while kill -0 "$artwheel_pid" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "$1: artwheel did not end within $session_patience s"
        if [ "${2:-}" = killed ]; then
            box="$(xdotool search --onlyvisible --name "$message_box" 2>/dev/null |
                grep -vx -e "$main_window" -e "${answered_box:-none}" | head -n 1)" || true
            [ -z "$box" ] || fail "$1: artwheel went on past its kill point and showed" \
                "'$(xdotool getwindowname "$box" 2>/dev/null)'"
        fi
        sleep 0.1
    done
    status=0
    wait "$artwheel_pid" || status=$?
    artwheel_pid=""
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
    enter_in_dialog "$dialog" "$library/DEMO.DAT" || return 1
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
# Esc, and artwheel ends well. $1: the case.
quit() {
    wait_for_no_box "$1, before Esc"
    press_in "$main_window" Escape
    wait_for_end "$1, Esc"
    [ "$status" -eq 0 ] || fail "$1: artwheel ended with exit code $status after Esc"
}

# One undisturbed delete, counted: the kill points are taken from its calls.
start_watched 0 "$work/calls"
load_library "$main_window" "$library/DEMO.DAT" 'DEMO\.DAT' || fail "F7 did not load DEMO.DAT"
loaded=$(wc -l <"$work/calls")
delete_shown
answer_message || fail "Del showed no result"
quit "the counted delete"
cmp -s "$library/DEMO.DAT" "$work/data_after" || fail "the counted delete did not delete"
# The Nth call among the delete's own that is of this kind: $1 kind, $2 N.
call_of() {
    awk -v from="$loaded" -v kind="$1" -v nth="$2" \
        '$1 > from && $2 == kind && ++seen == nth { print $1; exit }' "$work/calls"
}
points=("$(call_of renameat2 2)" "$(call_of pwrite 3)" "$(call_of unlink 2)")
for point in "${points[@]}"; do
    [ -n "$point" ] || fail "the delete made fewer calls than expected: $(cat "$work/calls")"
done

for point in "${points[@]}"; do
    fresh_library
    rm -f "$work/killed_calls"
    start_watched "$point" "$work/killed_calls"
    load_library "$main_window" "$library/DEMO.DAT" 'DEMO\.DAT' ||
        fail "call $point: F7 did not load DEMO.DAT"
    delete_shown
    wait_for_end "Del killed at call $point" killed
    [ "$status" -eq 137 ] || fail "call $point: artwheel was not killed (exit $status)"
    # The killed run's own calls show the kill at the counted run's call of that number.
    [ "$(tail -n 1 "$work/killed_calls")" = "$(sed -n "${point}p" "$work/calls")" ] ||
        fail "Del call $point: killed at '$(tail -n 1 "$work/killed_calls")'," \
            "meant '$(sed -n "${point}p" "$work/calls")'"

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
    quit "Del killed at call $point, loaded again"
done
# F9 into a copy of the library in a folder of its own, so that the calls counted are the
# save's alone (the file dialog lists that folder as the path is typed, but opens no file).
shelf="$work/shelf"
save_into_copy() {
    press_in "$main_window" F9
    local dialog
    dialog="$(wait_for_window '^Select/Enter Filename$')" || fail "F9 showed no file dialog"
    enter_in_dialog "$dialog" "$shelf/COPY.DAT" || fail "F9's file dialog took no path"
    answer_message || fail "F9 asked nothing about the existing pair"
}
fresh_copy() {
    rm -rf "$shelf"
    mkdir "$shelf"
    cp "$samples/DEMO.DAT" "$shelf/COPY.DAT"
    cp "$samples/DEMO.NAM" "$shelf/COPY.NAM"
}
# One F9 of picture 0 into the copy: $1 the call to be killed at (0: none), $2 a call log.
save_watched() {
    start_watched "$1" "$2" "$shelf"
    load_library "$main_window" "$library/DEMO.DAT" 'DEMO\.DAT' || fail "F7 did not load DEMO.DAT"
    save_into_copy
}
# The call that the kill point named $1 is in the save's call log $2: the intent record's write,
# the name's write (the picture's is the one before it) and the removal of the record.
f9_point() {
    local name="$1" log="$2"
    awk -v name="$name" '
        $2 == "open" && $0 ~ /\/COPY\.AP\$$/ { record = 1; next }
        record && $2 == "fwrite" { ++writes }
        name == "writing_the_intent_record" && writes == 1 { print $1; exit }
        name == "between_the_picture_and_the_name" && writes == 3 { print $1; exit }
        name == "after_the_last_sync" && $2 == "unlink" && $0 ~ /\/COPY\.AP\$$/ { print $1; exit }
    ' "$log"
}
fresh_library
fresh_copy
rm -f "$work/calls"
save_watched 0 "$work/calls"
answer_message || fail "F9 showed no result"
quit "the counted save"
[ "$(stat -c %s "$shelf/COPY.NAM")" -gt "$(stat -c %s "$samples/DEMO.NAM")" ] ||
    fail "the counted save did not save"
after_data="$(od -An -tx1 -v "$shelf/COPY.DAT")"
after_names="$(od -An -tx1 -v "$shelf/COPY.NAM")"
tail_data="$(od -An -tx1 -v -j "$(stat -c %s "$samples/DEMO.DAT")" "$shelf/COPY.DAT")"
tail_names="$(od -An -tx1 -v -j "$(stat -c %s "$samples/DEMO.NAM")" "$shelf/COPY.NAM")"
f9_points=(writing_the_intent_record between_the_picture_and_the_name after_the_last_sync)
for name in "${f9_points[@]}"; do
    point="$(f9_point "$name" "$work/calls")"
    [ -n "$point" ] || fail "F9 $name: no such call in the counted save: $(cat "$work/calls")"
    fresh_copy
    rm -f "$work/killed_calls"
    save_watched "$point" "$work/killed_calls"
    wait_for_end "F9 $name (call $point)" killed
    [ "$status" -eq 137 ] || fail "F9 $name (call $point): artwheel was not killed (exit $status)"
    # The killed run's own calls show the kill where its name says.
    killed_at="$(tail -n 1 "$work/killed_calls" | cut -d' ' -f1)"
    [ "$(f9_point "$name" "$work/killed_calls")" = "$killed_at" ] ||
        fail "F9 $name: killed at '$(tail -n 1 "$work/killed_calls")': $(cat "$work/killed_calls")"
    finished=0
    [ "$(od -An -tx1 -v "$shelf/COPY.DAT")" = "$after_data" ] &&
        [ "$(od -An -tx1 -v "$shelf/COPY.NAM")" = "$after_names" ] && finished=1
    # F9 again, as the user would.
    save_watched 0 ""
    answer_message || fail "F9 $name: the save again showed no result"
    quit "F9 $name, saved again"
    expected_data="$after_data"
    expected_names="$after_names"
    if [ "$finished" -eq 1 ]; then
        expected_data="$(od -An -tx1 -v "$samples/DEMO.DAT")$tail_data$tail_data"
        expected_names="$(od -An -tx1 -v "$samples/DEMO.NAM")$tail_names$tail_names"
        expected_data="$(echo $expected_data)"
        expected_names="$(echo $expected_names)"
    fi
    [ "$(echo $(od -An -tx1 -v "$shelf/COPY.DAT"))" = "$(echo $expected_data)" ] ||
        fail "F9 $name: the pictures are not as after $((finished + 1)) save(s)"
    [ "$(echo $(od -An -tx1 -v "$shelf/COPY.NAM"))" = "$(echo $expected_names)" ] ||
        fail "F9 $name: the names are not as after $((finished + 1)) save(s)"
    [ "$(ls "$shelf" | tr '\n' ' ')" = "COPY.DAT COPY.NAM " ] ||
        fail "F9 $name: files were left beside the copy: $(ls "$shelf")"
    echo "killed F9 $name (call $point), saved again: the copy holds the picture" \
        "$((finished + 1)) time(s)"
done
echo "PASSED: Del killed at ${#points[@]} of its file calls and F9 at ${#f9_points[@]}, each" \
    "saved again; the libraries were whole"
