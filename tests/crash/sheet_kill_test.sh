#!/usr/bin/env bash
# artwheel-sheet killed (SIGKILL) at each of its file calls while it replaces a sheet with
# --force, then run again as a user would retry: the library is never changed, the sheet is
# the old one or the whole new one, each killed run's own call log shows it was killed at
# the call its number names (so the sweep reaches what it claims, the step between the
# temporary name and the rename over the sheet included), and the retry writes the sheet and
# leaves no temporary file beside it. FORMAT, BMP by default or PNG, is the sheet's.
# Usage: sheet_kill_test.sh ARTWHEEL_SHEET KILL_PRELOAD SAMPLES_DIR [FORMAT]
set -euo pipefail
sheet="$(realpath "$1")"
samples="$(realpath "$3")"
format="${4:-BMP}"
work="$(mktemp -d)"
trap 'rm -rf "$work" "${preload_folder:-}"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/preload_copy.sh"
copy_preload "$2" "$work"

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

library="$work/library"
mkdir "$library"
cp "$samples/DEMO.DAT" "$samples/DEMO.NAM" "$samples/DEMO.POG" "$samples/DEMO.PNM" "$library/"
# The old sheet is another library's; the new one is what an undisturbed run writes.
"$sheet" "$library/DEMO.POG" "$work/old.$format" >/dev/null || fail "the old sheet was not written"
"$sheet" "$library/DEMO.DAT" "$work/new.$format" >/dev/null || fail "the new sheet was not written"
target="$library/DEMO.$format"
expected_entries="DEMO.BMP DEMO.DAT DEMO.NAM DEMO.PNM DEMO.POG "
[ "$format" = PNG ] && expected_entries="DEMO.DAT DEMO.NAM DEMO.PNG DEMO.PNM DEMO.POG "

# The call a log's line describes, without its number: "linkat /path/DEMO.$00".
call_of() {
    cut -d' ' -f2- <<<"$1"
}

# Nothing but the library's files and the sheet stands in the folder.
expect_no_leftovers() {
    local entries
    entries=$(cd "$library" && ls -A | tr '\n' ' ')
    [ "$entries" = "$expected_entries" ] ||
        fail "$1: the folder holds $entries"
}

# One run with the sheet in place, counted: its calls on the library's folder are the kill
# points. A preloaded library must not be told apart from the program's own by the sanitizers.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
cp "$work/old.$format" "$target"
ARTWHEEL_KILL_DIR="$library" ARTWHEEL_CALL_LOG="$work/calls" LD_PRELOAD="$preload" \
    "$sheet" --force "$library/DEMO.DAT" "$target" >/dev/null || fail "the counted run failed"
cmp -s "$target" "$work/new.$format" || fail "the counted run wrote another sheet"
mapfile -t counted <"$work/calls"
calls=${#counted[@]}
[ "$calls" -gt 0 ] || fail "no file call was counted"

between_link_and_rename=0
for ((at = 1; at <= calls; at++)); do
    expected=$(call_of "${counted[at - 1]}")
    rm -f "$target" "$work/killed"
    cp "$work/old.$format" "$target"
    status=0
    ARTWHEEL_KILL_DIR="$library" ARTWHEEL_KILL_AT="$at" ARTWHEEL_CALL_LOG="$work/killed" \
        LD_PRELOAD="$preload" "$sheet" --force "$library/DEMO.DAT" "$target" >/dev/null 2>&1 || status=$?
    [ "$status" -eq 137 ] || fail "call $at ($expected): the run was not killed (exit $status)"
    killed=$(call_of "$(tail -n 1 "$work/killed")")
    [ "$killed" = "$expected" ] || fail "call $at: the run was killed at $killed, not at $expected"
    for file in DAT NAM POG PNM; do
        cmp -s "$library/DEMO.$file" "$samples/DEMO.$file" ||
            fail "call $at ($expected): the kill changed DEMO.$file"
    done
    cmp -s "$target" "$work/old.$format" || cmp -s "$target" "$work/new.$format" ||
        fail "call $at ($expected): DEMO.$format is neither the old sheet nor the new one"
    # Killed at the rename over the sheet, after the new file got a temporary name (a link
    # to the unnamed file, or the name it was made under where there are none): that name
    # stands, for the retry to remove.
    temporary=""
    for ((before = 0; before < at - 1; before++)); do
        path="${counted[before]#* }"
        path="${path#* }"
        [[ "$path" =~ /DEMO\.\$[0-9][0-9]$ ]] && temporary="$path"
    done
    if [[ "$expected" == "rename $target" && -n "$temporary" ]]; then
        [ -f "$temporary" ] || fail "call $at: killed before the rename, yet $temporary is gone"
        between_link_and_rename=$((between_link_and_rename + 1))
    fi

    # The retry writes the new sheet and removes what the killed run left.
    "$sheet" --force "$library/DEMO.DAT" "$target" >/dev/null || fail "call $at ($expected): the retry failed"
    cmp -s "$target" "$work/new.$format" || fail "call $at ($expected): the retry wrote another sheet"
    expect_no_leftovers "call $at ($expected), after the retry"
done
[ "$between_link_and_rename" -eq 1 ] ||
    fail "no kill landed between the temporary name and the rename over the sheet"
echo "PASSED: artwheel-sheet ($format) killed at each of its $calls file calls and run again; the library stayed whole, no file was left"
