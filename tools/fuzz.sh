#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UBSan, libFuzzer) and runs each for
# the given number of seconds, from its seed corpus and what earlier runs found; stops at
# the first finding, which libFuzzer leaves in build-fuzz/findings/.
#
# Usage: tools/fuzz.sh [--forks N] SECONDS [TARGET[:N]...]
#   targets are fuzz_<area>; default: all of them, one after the other.
#   --forks N runs the targets at the same time instead, each in N processes (libFuzzer's
#   fork mode) or in the number after its name, and ends with each target's executions
#   and coverage; logs are build-fuzz/fuzz_<area>.log.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
forks=0
if [ "${1:-}" = "--forks" ]; then
    forks="${2:?usage: tools/fuzz.sh [--forks N] SECONDS [TARGET...]}"
    shift 2
fi
seconds="${1:?usage: tools/fuzz.sh [--forks N] SECONDS [TARGET...]}"
shift
jobs="$(nproc)"
build="$root/build-fuzz"
"$root/tools/setup.sh"

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DARTWHEEL_FUZZ=ON -DBUILD_TESTING=OFF -DARTWHEEL_QT=OFF -DARTWHEEL_BENCHMARKS=OFF \
      -DARTWHEEL_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(find "$build/tests/fuzz" -maxdepth 1 -type f -name 'fuzz_*' \
                               ! -name fuzz_seeds -printf '%f\n' | sort)
fi

rm -rf "$build/seeds"
"$build/tests/fuzz/fuzz_seeds" "$build/seeds"
mkdir -p "$build/findings"
# The smaller quarantine and allocation stacks cost a fifth of the run time less; a finding
# is reproduced with the defaults.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=64:malloc_context_size=10
export UBSAN_OPTIONS=print_stacktrace=1
# The targets' libraries are written and read at every run: in memory when it can be.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

# Runs one target, in that many processes; libFuzzer's exit status is the result.
run_target() {
    local target="$1" area="${1#fuzz_}" processes="$2"
    local corpus="$build/corpus/$area"
    local fork_option=()
    [ "$processes" -gt 0 ] && fork_option=(-fork="$processes")
    mkdir -p "$corpus"
    "$build/tests/fuzz/$target" "${fork_option[@]}" -max_total_time="$seconds" -timeout=20 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$area-" \
        "$corpus" "$build/seeds/$area" 2>"$build/$target.log"
}

# The last status line: the executions so far, the coverage and the corpus.
last_status() {
    grep -E '^#[0-9]+:?[[:space:]]' "$build/$1.log" | tail -n 1
}

if [ "$forks" -eq 0 ]; then
    for target in "${targets[@]}"; do
        echo "== $target for ${seconds}s"
        run_target "$target" 0 || { tail -n 60 "$build/$target.log"; exit 1; }
        last_status "$target"
    done
    exit 0
fi

pids=()
for i in "${!targets[@]}"; do
    processes="$forks"
    if [[ "${targets[$i]}" == *:* ]]; then
        processes="${targets[$i]#*:}"
        targets[$i]="${targets[$i]%%:*}"
    fi
    run_target "${targets[$i]}" "$processes" &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    if wait "${pids[$i]}"; then
        echo "== ${targets[$i]}: $(last_status "${targets[$i]}")"
    else
        echo "== ${targets[$i]} FAILED: see $build/${targets[$i]}.log"
        failed=1
    fi
done
exit "$failed"
