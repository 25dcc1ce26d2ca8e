#!/usr/bin/env bash
# End-to-end test of the menu bar's keyboard mode in artwheel on a virtual X server: File
# opened by a click and closed with Esc, or a tap of Alt, leaves the bar holding the keyboard,
# the File title drawn highlighted (left in the screenshot; the Alt tap's beside it, ending in
# _alt_tap.png) and F2 ignored; Esc, or a click in the picture area,
# gives the keys back, the bar looks as before, and F2 steps to the next picture.
# Usage: menu_mode_test.sh ARTWHEEL SAMPLES_DIR GRAB_TOOL SCREENSHOT.png
# Exits with 77 (skipped) only when no X server can be started; where one can, a missing
# xdotool is a failure.
set -euo pipefail
needed_tools=(xdotool)
source "$(dirname "${BASH_SOURCE[0]}")/end_to_end_session.sh" "$@"

# Places in the window, whose menu bar is at its top and wraps Help onto a second row: inside
# the File title and inside the Help title whatever the font, the whole bar, a band of the
# picture area, and a spot of it to click.
file_title="7 2 12 12"
help_title="7 21 12 30"
menu_bar="0 0 400 38"
picture_band="0 60 400 400"
file_title_x=8
file_title_y=9
picture_x=200
picture_y=300

grab_into() { "$grab" "$work/$1.ppm" "$main" || fail "cannot grab the window"; }
# The share, in percent rounded up (so that one pixel counts), of the pixels in the area
# "x0 y0 x1 y1" that differ between two grabs. $1, $2: grab names, $3: the area.
differing() {
    python3 - "$work/$1.ppm" "$work/$2.ppm" $3 <<'PY'
import sys

def read(path):
    data = open(path, "rb").read()
    fields = data.split(maxsplit=4)  # P6, width, height, maximum, pixels
    return int(fields[1]), fields[4]

(width, a), (_, b) = read(sys.argv[1]), read(sys.argv[2])
x0, y0, x1, y1 = map(int, sys.argv[3:7])
pixels = [(x, y) for y in range(y0, y1) for x in range(x0, x1)]
changed = sum(a[3 * (y * width + x):3 * (y * width + x) + 3] !=
              b[3 * (y * width + x):3 * (y * width + x) + 3] for x, y in pixels)
print(-(-100 * changed // len(pixels)))
PY
}
# Grabs the window as $1 until the area "$3" compares with grab $2 as $4 says: "same", any
# pixel "changed", or "mostly" changed (more than half); at most session_patience seconds.
grab_until() {
    local deadline=$((SECONDS + session_patience)) share
    while ((SECONDS < deadline)); do
        grab_into "$1"
        share="$(differing "$1" "$2" "$3")"
        case "$4" in
            same) ((share == 0)) && return 0 ;;
            changed) ((share > 0)) && return 0 ;;
            mostly) ((share > 50)) && return 0 ;;
        esac
        sleep 0.1
    done
    return 1
}

# While the bar holds the keyboard, grabbed as $1 (against the grab $2 from before the hold),
# File is its highlighted title, not Help.
expect_held_on_file() {
    grab_until "$1" "$2" "$file_title" mostly ||
        fail "the File title is not highlighted while the menu bar holds the keyboard"
    (($(differing "$1" "$2" "$help_title") < 50)) ||
        fail "the Help title is highlighted while the menu bar holds the keyboard"
}
# The menu bar holds the keyboard after File was opened by a click (its title is drawn
# pressed) and closed with Esc (the picture shows whole again), grabbed as "mode".
# $1: the grab before.
enter_menu_mode() {
    xdotool mousemove --window "$main" "$file_title_x" "$file_title_y" click 1
    grab_until open "$1" "$file_title" mostly || fail "a click on File did not open it"
    xdotool key Escape
    grab_until mode "$1" "$picture_band" same || fail "Esc did not close the drop-down"
    expect_held_on_file mode "$1"
}
# F2 is ignored while the bar holds the keyboard on File (grabbed as $1): once Right, pressed
# after it, has moved the hold off File, the picture is as before; Left brings the hold back.
expect_f2_ignored() {
    xdotool key F2 Right
    grab_until ignored "$1" "$file_title" mostly || fail "Right did not move the hold off File"
    (($(differing ignored "$1" "$picture_band") == 0)) ||
        fail "F2 acted while the menu bar held the keyboard"
    xdotool key Left
    grab_until back "$1" "0 0 400 400" same || fail "Left did not bring the hold back to File"
}

start_artwheel "$artwheel" "$work" "$work/artwheel.log" || fail "artwheel did not show its window"
main="$main_window"
load_library "$main" "$samples/DEMO.DAT" "DEMO\\.DAT" || fail "F7 did not load DEMO.DAT"
xdotool windowfocus --sync "$main"
grab_into idle

enter_menu_mode idle
"$grab" "$screenshot" "$main" || echo "note: no screenshot was saved" >&2
expect_f2_ignored mode
xdotool key Escape
grab_until left idle "$menu_bar" same ||
    fail "after Esc the menu bar still shows its hold"
xdotool key F2
grab_until stepped idle "$picture_band" changed ||
    fail "F2 did not step after Esc gave the keys back"

enter_menu_mode stepped
expect_f2_ignored mode
xdotool mousemove --window "$main" "$picture_x" "$picture_y" click 1
grab_until clicked idle "$menu_bar" same ||
    fail "after a click in the picture the menu bar still shows its hold"
xdotool key F2
grab_until stepped_again stepped "$picture_band" changed ||
    fail "F2 did not step after a click in the picture gave the keys back"

# A tap of Alt holds the keyboard on the first title, as on Windows.
xdotool key alt
grab_until alt_tap idle "$file_title" mostly || fail "a tap of Alt did not highlight File"
expect_held_on_file alt_tap idle
"$grab" "${screenshot%.png}_alt_tap.png" "$main" || echo "note: no Alt tap screenshot was saved" >&2
expect_f2_ignored alt_tap
xdotool key Escape
grab_until alt_left idle "$menu_bar" same ||
    fail "after Esc the menu bar still shows the hold a tap of Alt began"
xdotool key F2
grab_until stepped_after_alt stepped_again "$picture_band" changed ||
    fail "F2 did not step after Esc ended the hold a tap of Alt began"

xdotool key Escape
status=0
wait "$artwheel_pid" || status=$?
artwheel_pid=""
[ "$status" -eq 0 ] || fail "artwheel ended with exit code $status after Esc"
echo "PASSED: the menu bar's hold, begun by a click or a tap of Alt, shows on its File title;"\
    "Esc and a click give F2 back"
