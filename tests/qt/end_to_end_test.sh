#!/usr/bin/env bash
# End-to-end test of artwheel on a virtual X server, worked with the keyboard: its window is
# of the WM_CLASS that the desktop entry names, F7 and the path of the sample library typed
# into the file dialog load it (the caption names it), F5 puts the first picture on the
# clipboard at its stored size, which must equal the stored record row for row, and Esc ends
# the program with exit code 0.
# Usage: end_to_end_test.sh ARTWHEEL SAMPLES_DIR GRAB_TOOL SCREENSHOT.png
# Exits with 77 (skipped) only when no X server can be started; where one can, a missing
# xdotool, xclip or xprop is a failure.
set -euo pipefail
needed_tools=(xdotool xclip xprop)
source "$(dirname "${BASH_SOURCE[0]}")/end_to_end_session.sh" "$@"

# The picture record of picture 0 of an "Old PrintShop" library: 52 rows of 11 bytes from
# the start of the .DAT file. SmallCopy gives them bottom row first, each padded with one
# zero byte to 12.
record_rows=52
record_row_bytes=11
for ((row = record_rows - 1; row >= 0; row--)); do
    dd if="$samples/DEMO.DAT" bs=1 skip=$((row * record_row_bytes)) count=$record_row_bytes \
        status=none
    printf '\0'
done >"$work/expected_rows"

start_artwheel "$artwheel" "$work" "$work/artwheel.log" || fail "artwheel did not show its window"
main="$main_window"
# Desktops match the window to the desktop entry, and so find its icon, by this class.
wm_class="$(sed -n 's/^StartupWMClass=//p' "$root/platform/qt/desktop/com.example.artwheel.desktop")"
[ -n "$wm_class" ] || fail "the desktop entry names no StartupWMClass"
xprop -id "$main" WM_CLASS | grep -q ", \"$wm_class\"\$" ||
    fail "the window's $(xprop -id "$main" WM_CLASS) is not of the class $wm_class"
load_library "$main" "$samples/DEMO.DAT" "DEMO\\.DAT" || fail "F7 did not load DEMO.DAT"
"$grab" "$screenshot" "$main" || echo "note: no screenshot was saved" >&2

press_in "$main" F5
# The clipboard is served by artwheel once it has handled the key.
paste_as image/bmp "$work/clip.bmp" || fail "F5 put no image/bmp on the clipboard"
xclip -selection clipboard -t TARGETS -o | grep -qx 'image/png' ||
    fail "the clipboard offers no image/png"
expect_bmp "$work/clip.bmp" "88 52" "$work/expected_rows" "SmallCopy"

press_in "$main" Escape
status=0
wait "$artwheel_pid" || status=$?
artwheel_pid=""
[ "$status" -eq 0 ] || fail "artwheel ended with exit code $status after Esc"
echo "PASSED: loaded DEMO.DAT, SmallCopy equals the stored record, Esc ended with 0"
