#!/usr/bin/env bash
# Folder runs of artwheel-pack, artwheel-extract and artwheel-sheet interrupted at random
# points, by SIGINT or SIGKILL, then run again as a user would: every library, picture folder
# and sheet ends once and whole, no worker outlives its program and nothing is left beside.
# Usage: folder_run_interrupt_test.sh ARTWHEEL_PACK ARTWHEEL_EXTRACT ARTWHEEL_SHEET SAMPLES_DIR
set -euo pipefail
pack="$(realpath "$1")"
extract="$(realpath "$2")"
sheet="$(realpath "$3")"
samples="$(realpath "$4")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rounds=20
libraries=60

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# The images of many libraries, and what undisturbed runs make of them.
"$extract" "$samples/DEMO.DAT" "$work/one" >/dev/null || fail "the sample was not extracted"
mkdir "$work/images"
for ((n = 0; n < libraries; n++)); do cp -r "$work/one" "$work/images/L$n"; done
# Runs a command undisturbed and keeps how long it took, in milliseconds, as the span in
# which its interrupted runs are stopped.
timed() {
    local name="$1" start end
    shift
    start=$(date +%s%N)
    "$@" >/dev/null || fail "the reference $name failed"
    end=$(date +%s%N)
    spans[$name]=$(((end - start) / 1000000 + 1))
}
declare -A spans
timed pack "$pack" --jobs 8 --all "$work/images" "$work/ref-libs"
timed extract "$extract" --jobs 8 --all "$work/ref-libs" "$work/ref-pictures"
mkdir "$work/ref-sheets"
timed sheet "$sheet" --jobs 8 --all "$work/ref-libs" "$work/ref-sheets"

# Waits until no process of a run, told by the output folder in its command line, remains.
wait_for_workers() {
    local output="$1" tries
    for ((tries = 0; tries < 500; tries++)); do
        pgrep -f -- "$output" >/dev/null || return 0
        sleep 0.01
    done
    fail "$output: a worker outlived its program"
}

# Starts a run in the background, interrupts it at a random moment of its span and waits for
# it; counts the runs that the signal stopped before they ended by themselves.
stopped=0
interrupt() {
    local signal="$1" span="$2" output="$3" status=0
    shift 3
    "$@" >/dev/null 2>&1 &
    local run=$!
    sleep "$(printf '0.%03d' $((RANDOM % span % 1000)))"
    kill "-$signal" "$run" 2>/dev/null || true
    { wait "$run"; } 2>/dev/null || status=$?
    [ "$status" -eq 130 ] || [ "$status" -eq 137 ] && stopped=$((stopped + 1))
    wait_for_workers "$output"
}

same_folders() {
    diff -r "$1" "$2" >/dev/null || fail "$3: $(diff -rq "$1" "$2" | head -3)"
}

for ((round = 0; round < rounds; round++)); do
    signal=$([ $((round % 2)) -eq 0 ] && echo INT || echo KILL)
    out="$work/round$round"
    mkdir "$out"
    case $((round % 3)) in
    0)
        interrupt "$signal" "${spans[pack]}" "$out/libs" "$pack" --jobs 8 --all "$work/images" "$out/libs"
        "$pack" --jobs 8 --all "$work/images" "$out/libs" >/dev/null 2>&1 || true
        same_folders "$work/ref-libs" "$out/libs" "round $round, pack after SIG$signal"
        ;;
    1)
        interrupt "$signal" "${spans[extract]}" "$out/pictures" \
            "$extract" --force --jobs 8 --all "$work/ref-libs" "$out/pictures"
        "$extract" --force --jobs 8 --all "$work/ref-libs" "$out/pictures" >/dev/null ||
            fail "round $round: the extract after SIG$signal failed"
        same_folders "$work/ref-pictures" "$out/pictures" "round $round, extract after SIG$signal"
        ;;
    2)
        mkdir "$out/sheets"
        interrupt "$signal" "${spans[sheet]}" "$out/sheets" \
            "$sheet" --force --jobs 8 --all "$work/ref-libs" "$out/sheets"
        "$sheet" --force --jobs 8 --all "$work/ref-libs" "$out/sheets" >/dev/null ||
            fail "round $round: the sheets after SIG$signal failed"
        same_folders "$work/ref-sheets" "$out/sheets" "round $round, sheets after SIG$signal"
        ;;
    esac
    rm -rf "$out"
done
echo "PASSED: $rounds folder runs signalled, $stopped of them stopped by SIGINT or SIGKILL" \
    "before their end, and run again"
