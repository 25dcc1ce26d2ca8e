#!/usr/bin/env bash
# End-to-end test of the editing commands in artwheel on a virtual X server, worked with the
# keyboard on a copy of the sample library: F9 saves the first picture into a new library
# typed into the file dialog, F8 renames it in the text entry dialog, Del deletes it after
# the question, and each time the files on disk are checked. Esc then ends the program.
# Usage: editing_end_to_end_test.sh ARTWHEEL SAMPLES_DIR GRAB_TOOL SCREENSHOT.png
# Exits with 77 (skipped) only when no X server can be started; where one can, a missing
# xdotool is a failure.
set -euo pipefail
needed_tools=(xdotool)
source "$(dirname "${BASH_SOURCE[0]}")/end_to_end_session.sh" "$@"

library="$work/library"
mkdir "$library"
cp "$samples/DEMO.DAT" "$samples/DEMO.NAM" "$library/"
picture_bytes=572
name_bytes=16
pictures=$(($(stat -c %s "$library/DEMO.DAT") / picture_bytes))

# Bytes of a file from a record on: $1 file, $2 record size, $3 first record, $4 count.
records() {
    dd if="$1" bs="$2" skip="$3" count="$4" status=none
}
# The program's message boxes carry its default caption; the main window is captioned
# "Now Clipping ..." while a library is loaded.
message_box='^ARTWHEEL - '

# Waits until the window with the id is no longer among the visible windows whose name
# matches the pattern. $1: id, $2: pattern.
wait_until_gone() {
    local deadline=$((SECONDS + session_patience))
    while ((SECONDS < deadline)); do
        xdotool search --onlyvisible --name "$2" 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.1
    done
    return 1
}
# Answers the message box on show with its default button, and waits until it has gone,
# as the next one may follow at once under the same caption.
answer_message() {
    local box
    box="$(wait_for_window "$message_box")" || return 1
    press_in "$box" Return
    wait_until_gone "$box" "$message_box"
}

start_artwheel "$artwheel" "$work" "$work/artwheel.log" || fail "artwheel did not show its window"
main="$main_window"
load_library "$main" "$library/DEMO.DAT" "DEMO\\.DAT" || fail "F7 did not load DEMO.DAT"
records "$samples/DEMO.DAT" "$picture_bytes" 0 1 >"$work/first_picture"
records "$samples/DEMO.NAM" "$name_bytes" 0 1 | tr ' ' '\0' >"$work/first_name"

# F9: the picture on show and its name go into a new library, created by the save.
press_in "$main" F9
dialog="$(wait_for_window '^Select/Enter Filename$')" || fail "F9 showed no file dialog"
enter_in_dialog "$dialog" "$library/NEW" || fail "F9's file dialog took no path"
answer_message || fail "F9 showed no result"
cmp "$library/NEW.DAT" "$work/first_picture" || fail "NEW.DAT is not the picture on show"
cmp "$library/NEW.NAM" "$work/first_name" || fail "NEW.NAM is not the picture's name"

# F8: the name typed in the text entry dialog is written over the first name record.
press_in "$main" F8
dialog="$(wait_for_window '^Ye Olde ArtWheele Text Entry Dialog$')" || fail "F8 showed no dialog"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 5 "ROBIN"
xdotool key Return
wait_until_gone "$dialog" '^Ye Olde ArtWheele Text Entry Dialog$' ||
    fail "the text entry dialog stayed"
# The dialog goes before the name is written: the record is looked at until it changes.
printf 'ROBIN\0\0\0\0\0\0\0\0\0\0\0' >"$work/new_name"
deadline=$((SECONDS + session_patience))
until records "$library/DEMO.NAM" "$name_bytes" 0 1 | cmp -s - "$work/new_name"; do
    ((SECONDS < deadline)) || fail "F8 did not write ROBIN into DEMO.NAM"
    sleep 0.1
done
"$grab" "$screenshot" "$main" || echo "note: no screenshot was saved" >&2

# Del: after Yes to the question the renamed first picture is gone from both files.
press_in "$main" Delete
answer_message || fail "Del asked no question"
answer_message || fail "Del showed no result"
[ -n "$(wait_for_window '^Now Clipping DEMO\.DAT$')" ] || fail "the library was not shown again"
records "$samples/DEMO.DAT" "$picture_bytes" 1 $((pictures - 1)) | cmp - "$library/DEMO.DAT" ||
    fail "DEMO.DAT does not hold the other pictures"
records "$samples/DEMO.NAM" "$name_bytes" 1 $((pictures - 1)) | cmp - "$library/DEMO.NAM" ||
    fail "DEMO.NAM does not hold the other names"
leftovers="$(find "$library" -name '*$')"
[ -z "$leftovers" ] || fail "backups were left: $leftovers"

press_in "$main" Escape
status=0
wait "$artwheel_pid" || status=$?
artwheel_pid=""
[ "$status" -eq 0 ] || fail "artwheel ended with exit code $status after Esc"
echo "PASSED: F9 saved to NEW.DAT, F8 renamed to ROBIN, Del removed it, Esc ended with 0"
