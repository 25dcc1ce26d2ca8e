#!/usr/bin/env bash
# artwheel-sheet killed (SIGKILL) at each of its file calls while it replaces a sheet with
# --force: the library is never changed, the sheet is the old one or the whole new one, and
# a fresh run afterwards writes the sheet whatever the killed runs left behind.
# Usage: sheet_kill_test.sh ARTWHEEL_SHEET KILL_PRELOAD SAMPLES_DIR
set -euo pipefail
sheet="$(realpath "$1")"
preload="$(realpath "$2")"
samples="$(realpath "$3")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

library="$work/library"
mkdir "$library"
cp "$samples/DEMO.DAT" "$samples/DEMO.NAM" "$samples/DEMO.POG" "$samples/DEMO.PNM" "$library/"
# The old sheet is another library's; the new one is what an undisturbed run writes.
"$sheet" "$library/DEMO.POG" "$work/old.bmp" >/dev/null || fail "the old sheet was not written"
"$sheet" "$library/DEMO.DAT" "$work/new.bmp" >/dev/null || fail "the new sheet was not written"

# One run with the sheet in place, counted: its calls on the library's folder are the kill
# points. A preloaded library must not be told apart from the program's own by the sanitizers.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
cp "$work/old.bmp" "$library/DEMO.BMP"
ARTWHEEL_KILL_DIR="$library" ARTWHEEL_CALL_LOG="$work/calls" LD_PRELOAD="$preload" \
    "$sheet" --force "$library/DEMO.DAT" >/dev/null || fail "the counted run failed"
cmp -s "$library/DEMO.BMP" "$work/new.bmp" || fail "the counted run wrote another sheet"
calls=$(wc -l <"$work/calls")
[ "$calls" -gt 0 ] || fail "no file call was counted"

for ((at = 1; at <= calls; at++)); do
    rm -f "$library"/DEMO.BMP
    cp "$work/old.bmp" "$library/DEMO.BMP"
    status=0
    ARTWHEEL_KILL_DIR="$library" ARTWHEEL_KILL_AT="$at" LD_PRELOAD="$preload" \
        "$sheet" --force "$library/DEMO.DAT" >/dev/null 2>&1 || status=$?
    [ "$status" -eq 137 ] || fail "call $at of $calls: the run was not killed (exit $status)"
    for file in DAT NAM POG PNM; do
        cmp -s "$library/DEMO.$file" "$samples/DEMO.$file" ||
            fail "call $at: the kill changed DEMO.$file"
    done
    cmp -s "$library/DEMO.BMP" "$work/old.bmp" || cmp -s "$library/DEMO.BMP" "$work/new.bmp" ||
        fail "call $at: DEMO.BMP is neither the old sheet nor the new one"
done

# The next run is not stopped by what the killed ones left.
"$sheet" --force "$library/DEMO.DAT" >/dev/null || fail "a fresh run after the kills failed"
cmp -s "$library/DEMO.BMP" "$work/new.bmp" || fail "the fresh run wrote another sheet"
echo "PASSED: artwheel-sheet killed at each of its $calls file calls; the library stayed whole"
