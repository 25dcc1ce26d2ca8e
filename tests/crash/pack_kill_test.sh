#!/usr/bin/env bash
# artwheel-pack killed (SIGKILL) at the entry of each of its file calls on the library's
# folder, then run again as a user would: onto a library of three pictures, into a new
# library (.DAT, .POG and .SHP), onto a names file or a picture file standing alone, and a
# folder run with --all (one job, every call by path, then every call with those relative to
# the libraries' folder, where a folder run names its new files; eight jobs, 20 calls).
# Before the retry a read settles what the killed run left: the files are exactly as before
# it or as after it, as the read says.
# After the retry every library is whole, every picture
# in it once with its own name (twice only where the killed run had finished), and nothing
# else stands beside it. Each killed run's own call log shows it was killed at the call meant.
# Usage: pack_kill_test.sh ARTWHEEL_PACK ARTWHEEL_EXTRACT KILL_PRELOAD SAMPLES_DIR
set -euo pipefail
pack="$(realpath "$1")"
extract="$(realpath "$2")"
samples="$(realpath "$4")"
work="$(mktemp -d)"
trap 'rm -rf "$work" "${preload_folder:-}"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/preload_copy.sh"
copy_preload "$3" "$work"
# A preloaded library must not be told apart from the program's own by the sanitizers.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

picture_bytes=572
name_bytes=16
"$extract" "$samples/DEMO.DAT" "$work/images" >/dev/null || fail "the images were not extracted"
images=("$work/images/3-CAT FACE.png" "$work/images/4-SUN.png")
mkdir -p "$work/folders/ANIMALS" "$work/folders/HOUSES-POG"
cp "${images[@]}" "$work/images/index.csv" "$work/folders/ANIMALS/"
cp "$work/images/0-HOUSE.png" "$work/images/1-STAR.png" "$work/images/index.csv" \
    "$work/folders/HOUSES-POG/"

libraries="$work/libraries"
# The library as the case starts from: $1 the case.
prepare() {
    rm -rf "$libraries"
    mkdir "$libraries"
    if [ "$1" = onto_three ] || [ "$1" = pictures_alone ]; then
        head -c $((3 * picture_bytes)) "$samples/DEMO.DAT" >"$libraries/LIB.DAT"
    fi
    if [ "$1" = onto_three ] || [ "$1" = names_alone ]; then
        head -c $((3 * name_bytes)) "$samples/DEMO.NAM" >"$libraries/LIB.NAM"
    fi
}
# The command of the case, with whatever environment is given before it.
run_case() {
    local case="$1"
    shift
    if [ "$case" = all ]; then
        env "$@" "$pack" --jobs 1 --all "$work/folders" "$libraries"
    elif [ "$case" = all_relative ]; then
        env ARTWHEEL_KILL_RELATIVE=1 "$@" "$pack" --jobs 1 --all "$work/folders" "$libraries"
    else
        env "$@" "$pack" "$(library_of "$case")" "${images[@]}"
    fi
}
# The library a case packs into, and its intent record's extension.
library_of() {
    case "$1" in
    new_pog) echo "$libraries/LIB.POG" ;;
    new_shp) echo "$libraries/LIB.SHP" ;;
    *) echo "$libraries/LIB.DAT" ;;
    esac
}
intent_of() {
    case "$1" in
    new_pog) echo 'PA' ;;
    new_shp) echo 'SA' ;;
    *) echo 'AP' ;;
    esac
}
# A .POG or .SHP library is made new only: the case's retry after a whole run is refused.
made_new_only() { [ "$1" = new_pog ] || [ "$1" = new_shp ]; }
# The cases of a folder run, which makes new libraries only.
folder_run() { [ "$1" = all ] || [ "$1" = all_relative ]; }
# What the folder holds: each file's name and a hash of its bytes, in one text.
contents() {
    (
        shopt -s nullglob
        cd "$libraries"
        files=(*)
        [ "${#files[@]}" -eq 0 ] || sha256sum -- "${files[@]}"
    )
}

kill_points=0
for case in onto_three new_library new_pog new_shp names_alone pictures_alone all all_relative; do
    prepare "$case"
    rm -f "$work/calls"
    before="$(contents)"
    run_case "$case" ARTWHEEL_KILL_DIR="$libraries" ARTWHEEL_CALL_LOG="$work/calls" \
        LD_PRELOAD="$preload" >/dev/null 2>"$work/counted.err" ||
        fail "$case: the counted run failed: $(cat "$work/counted.err")"
    after="$(contents)"
    [ "$after" != "$before" ] || fail "$case: the counted run changed nothing"
    # The intent record stood, synced with its folder, before the first byte of the pair.
    grep -q "\\.$(intent_of "$case")\\\$\$" "$work/calls" ||
        fail "$case: no intent record was written"
    # Twice: each picture appended again after the whole first append.
    if ! folder_run "$case" && ! made_new_only "$case"; then
        run_case "$case" >/dev/null 2>&1 || fail "$case: a second clean run failed"
        twice="$(contents)"
    fi
    calls=$(wc -l <"$work/calls")
    [ "$calls" -gt 2 ] || fail "$case: too few file calls were counted: $calls"

    for ((at = 1; at <= calls; at++)); do
        prepare "$case"
        rm -f "$work/killed_calls"
        status=0
        run_case "$case" ARTWHEEL_KILL_DIR="$libraries" ARTWHEEL_KILL_AT="$at" \
            ARTWHEEL_CALL_LOG="$work/killed_calls" LD_PRELOAD="$preload" >/dev/null 2>&1 ||
            status=$?
        [ "$status" -eq 137 ] || fail "$case call $at of $calls: not killed (exit $status)"
        # Killed where meant: its last call is the counted run's call of that number.
        [ "$(tail -n 1 "$work/killed_calls")" = "$(sed -n "${at}p" "$work/calls")" ] ||
            fail "$case call $at: killed at '$(tail -n 1 "$work/killed_calls")'," \
                "meant '$(sed -n "${at}p" "$work/calls")'"
        killed="$(contents)"
        finished=0
        [ "$(echo "$killed" | grep -v '\.\(AP\|PA\|SA\)\$$')" = "$after" ] && finished=1
        # A read settles the killed run's remains first: the folder is then exactly as before
        # (no file the run made left, empty or not) or as after, and the message says which.
        if ! folder_run "$case"; then
            "$extract" "$(library_of "$case")" "$work/read" >/dev/null 2>"$work/read.err" || true
            rm -rf "$work/read"
            settled="$(contents)"
            [ "$settled" = "$before" ] || [ "$settled" = "$after" ] ||
                fail "$case call $at: a read left the library neither as before nor as after:" \
                    "$(ls "$libraries"); $(cat "$work/read.err")"
            ! grep -q "as before it" "$work/read.err" || [ "$settled" = "$before" ] ||
                fail "$case call $at: said as before, but is not: $(cat "$work/read.err")"
            ! grep -q "as after it" "$work/read.err" || [ "$settled" = "$after" ] ||
                fail "$case call $at: said as after, but is not: $(cat "$work/read.err")"
        fi
        status=0
        run_case "$case" >/dev/null 2>"$work/retry.err" || status=$?
        now="$(contents)"
        if folder_run "$case" || made_new_only "$case"; then
            # A library the killed run had made whole is named as standing; none is made twice.
            [ "$now" = "$after" ] || fail "$case call $at: the libraries are not each once and whole"
            [ "$status" -eq 0 ] || grep -q "stands already" "$work/retry.err" ||
                fail "$case call $at: the retry failed (exit $status): $(cat "$work/retry.err")"
        else
            [ "$status" -eq 0 ] || fail "$case call $at: the retry failed: $(cat "$work/retry.err")"
            expected="$after"
            [ "$finished" -eq 1 ] && expected="$twice"
            [ "$now" = "$expected" ] ||
                fail "$case call $at (finished: $finished): the library is not as after" \
                    "$((finished + 1)) append(s): $(ls "$libraries")"
        fi
        kill_points=$((kill_points + 1))
    done
    echo "$case: killed at each of its $calls file calls, each run again: whole"
done
# --all with eight jobs over more folders, each worker killed at its own Nth call for 20
# values of N spread over a library's append (the workers count from the fork on, the calls
# relative to the libraries' folder too, so every worker that gets that far dies there, at
# once), each followed by the same run. Eighteen folders for eight workers: one at least
# makes three libraries, more calls than the largest N.
for folder in BIRDS FISH STARS TREES SHIPS CARS BOATS CATS DOGS HATS KEYS LAMPS MAPS PENS \
    RUGS VANS; do
    mkdir "$work/folders/$folder"
    cp "$work/images/2-TREE.png" "$work/images/4-SUN.png" "$work/images/index.csv" \
        "$work/folders/$folder/"
done
run_jobs() {
    env ARTWHEEL_KILL_RELATIVE=1 "$@" "$pack" --jobs 8 --all "$work/folders" "$libraries"
}
prepare all
rm -f "$work/calls"
run_jobs ARTWHEEL_KILL_DIR="$libraries" ARTWHEEL_CALL_LOG="$work/calls" LD_PRELOAD="$preload" \
    >/dev/null 2>&1 || fail "eight jobs: the counted run failed"
after="$(contents)"
calls=$(wc -l <"$work/calls")
for ((run = 1; run <= 20; run++)); do
    at=$((2 + run * 7 % 16))
    prepare all
    rm -f "$work/killed_calls"
    status=0
    run_jobs ARTWHEEL_KILL_DIR="$libraries" ARTWHEEL_KILL_AT="$at" \
        ARTWHEEL_CALL_LOG="$work/killed_calls" LD_PRELOAD="$preload" >/dev/null 2>&1 || status=$?
    # The kill meets the worker that makes the call: the run ends killed, or says it failed.
    [ "$status" -eq 137 ] || [ "$status" -eq 1 ] ||
        fail "eight jobs, call $at of $calls: not killed (exit $status)"
    grep -q "^$at " "$work/killed_calls" || fail "eight jobs: call $at was never reached"
    status=0
    run_jobs >/dev/null 2>"$work/retry.err" || status=$?
    [ "$(contents)" = "$after" ] ||
        fail "eight jobs, call $at: the libraries are not each once and whole: $(ls "$libraries")"
    [ "$status" -eq 0 ] || grep -q "stands already" "$work/retry.err" ||
        fail "eight jobs, call $at: the retry failed (exit $status): $(cat "$work/retry.err")"
    kill_points=$((kill_points + 1))
done
echo "all with eight jobs: every worker killed at its Nth call for 20 N, each run again: whole"
echo "PASSED: artwheel-pack killed at $kill_points file calls (each call in turn in eight" \
    "cases, 20 of a run of eight jobs) and run again; every library whole, every picture once"
