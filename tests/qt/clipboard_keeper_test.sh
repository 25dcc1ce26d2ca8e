#!/usr/bin/env bash
# End-to-end test of a copy that outlives artwheel, on a virtual X server without a
# clipboard manager: F3 copies the first picture of the sample library, Esc ends the
# program, and the picture still pastes as image/png and image/bmp, served by a keeping
# process of the program; once another program copies, that process is gone. A second
# keeper ends with the X server.
# Usage: clipboard_keeper_test.sh ARTWHEEL SAMPLES_DIR GRAB_TOOL SCREENSHOT.png
# Exits with 77 (skipped) only when no X server can be started; where one can, a missing
# xdotool, xclip or python3 is a failure.
set -euo pipefail
needed_tools=(xdotool xclip python3)
source "$(dirname "${BASH_SOURCE[0]}")/end_to_end_session.sh" "$@"

# Copy of picture 0 of an "Old PrintShop" library, worked out from the stored record: each
# of its 52 rows of 11 bytes is shown with every pixel doubled across and every row doubled
# down, 176 pixels in rows of 24 bytes, stored bottom row first.
python3 - "$samples/DEMO.DAT" "$work/expected_rows" <<'PYTHON'
import sys
record = open(sys.argv[1], "rb").read()[:572]
rows = []
for stored in range(52):
    bits = "".join(f"{byte:08b}" for byte in record[stored * 11:stored * 11 + 11])
    doubled = "".join(bit * 2 for bit in bits)
    row = bytes(int(doubled[i:i + 8], 2) for i in range(0, 176, 8)) + bytes(2)
    rows += [row, row]
open(sys.argv[2], "wb").write(b"".join(reversed(rows)))
PYTHON

# The keeping processes of this test's display: the program's executable with the
# keeper's option, whose DISPLAY is this session's.
keepers() {
    local process
    for process in /proc/[0-9]*; do
        [ "$(readlink "$process/exe" 2>/dev/null)" = "$artwheel" ] || continue
        tr '\0' '\n' <"$process/cmdline" 2>/dev/null | grep -qx -- '--artwheel-keep-clipboard' ||
            continue
        tr '\0' '\n' <"$process/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" || continue
        echo "${process#/proc/}"
    done
}
# Waits until the process has ended. $1: process id.
wait_until_ended() {
    local deadline=$((SECONDS + session_patience))
    while ((SECONDS < deadline)); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}
# Waits until the clipboard offers image/bmp as a BMP file: while another program still owns
# the clipboard (xclip answers every type with its own text), a paste alone proves nothing.
# $1: the file the paste goes to.
paste_program_bmp() {
    local deadline=$((SECONDS + session_patience))
    while ((SECONDS < deadline)); do
        paste_as image/bmp "$1" && [ "$(head -c 2 "$1")" = "BM" ] && return 0
        sleep 0.1
    done
    return 1
}
# Starts artwheel, loads the sample library, copies its first picture with F3 and ends the
# program with Esc; the clipboard must then be the keeper's.
copy_and_exit() {
    start_artwheel "$artwheel" "$work" "$work/artwheel.log" ||
        fail "artwheel did not show its window"
    load_library "$main_window" "$samples/DEMO.DAT" "DEMO\\.DAT" || fail "F7 did not load DEMO.DAT"
    press_in "$main_window" F3
    paste_program_bmp "$work/before_exit.bmp" || fail "F3 put no image/bmp on the clipboard"
    press_in "$main_window" Escape
    local status=0
    wait "$artwheel_pid" || status=$?
    artwheel_pid=""
    [ "$status" -eq 0 ] || fail "artwheel ended with exit code $status after Esc"
}

copy_and_exit
paste_as image/bmp "$work/clip.bmp" || fail "after Esc the clipboard offers no image/bmp"
expect_bmp "$work/clip.bmp" "176 104" "$work/expected_rows" "the kept copy"
cmp "$work/clip.bmp" "$work/before_exit.bmp" || fail "the kept BMP differs from the program's"

paste_as image/png "$work/clip.png" || fail "after Esc the clipboard offers no image/png"
[ "$(head -c 8 "$work/clip.png" | od -An -t x1 | tr -d ' \n')" = "89504e470d0a1a0a" ] ||
    fail "the kept image/png is no PNG file"
read -r width height < <(od -An -t u1 -j 16 -N 8 "$work/clip.png" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
[ "$width $height" = "176 104" ] || fail "the kept PNG is $width x $height, not 176 x 104"

mapfile -t kept < <(keepers)
[ "${#kept[@]}" -eq 1 ] || fail "${#kept[@]} keeping processes run, not 1"
[ "$(readlink "/proc/${kept[0]}/fd/1")" = /dev/null ] || fail "the keeper writes somewhere"

# Another program copies: the keeper lets go and ends.
echo "another program's text" | xclip -selection clipboard -i
wait_until_ended "${kept[0]}" || fail "the keeper still runs after another program copied"
[ "$(xclip -selection clipboard -o)" = "another program's text" ] ||
    fail "the clipboard does not hold the other program's copy"

# A second keeper ends with the display, once it has taken the clipboard.
copy_and_exit
paste_program_bmp "$work/second_clip.bmp" ||
    fail "after the second Esc the clipboard offers no image/bmp"
cmp "$work/second_clip.bmp" "$work/before_exit.bmp" ||
    fail "the second kept BMP differs from the program's"
mapfile -t kept < <(keepers)
[ "${#kept[@]}" -eq 1 ] || fail "${#kept[@]} keeping processes run after the second copy, not 1"
kill "$x_server_pid"
wait "$x_server_pid" 2>/dev/null || true
x_server_pid=""
wait_until_ended "${kept[0]}" || fail "the keeper still runs after the X server ended"
echo "PASSED: the copy pasted as image/bmp and image/png after Esc until another program copied"
