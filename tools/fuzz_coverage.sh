#!/usr/bin/env bash
# Replays each fuzz target's corpus (what tools/fuzz.sh found, in build-fuzz/corpus/) in a
# build instrumented for source coverage, and prints how much of the program's own code
# each target reaches, then all of them together. Reports are in build-fuzz-coverage/.
#
# Usage: tools/fuzz_coverage.sh [TARGET...]   (targets are fuzz_<area>; default: all)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz-coverage"
corpora="$root/build-fuzz/corpus"
"$root/tools/setup.sh"

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DARTWHEEL_FUZZ=ON -DBUILD_TESTING=OFF -DARTWHEEL_QT=OFF -DARTWHEEL_BENCHMARKS=OFF \
      -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
      -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(find "$build/tests/fuzz" -maxdepth 1 -type f -name 'fuzz_*' \
                               ! -name fuzz_seeds -printf '%f\n' | sort)
fi

# The program's folders: the platform, the harness and the tests are not what is measured.
sources=()
for folder in common core view library clipboard editing export app cli; do sources+=("$root/$folder"); done

export ASAN_OPTIONS=detect_leaks=0
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
rm -rf "$build/profiles"
mkdir -p "$build/profiles"
# The TOTAL row of a report: regions, functions, lines and branches, each with the number
# missed and the share covered.
summary() {
    awk '/^TOTAL/ { printf "lines %s (%d of %d), branches %s, functions %s", $10, $8 - $9, $8,
                    $13, $7 }' "$1"
}

objects=()
for target in "${targets[@]}"; do
    area="${target#fuzz_}"
    LLVM_PROFILE_FILE="$build/profiles/$area.profraw" \
        "$build/tests/fuzz/$target" -runs=0 "$corpora/$area" >/dev/null 2>&1
    llvm-profdata-14 merge -o "$build/profiles/$area.profdata" "$build/profiles/$area.profraw"
    llvm-cov-14 report "$build/tests/fuzz/$target" -instr-profile="$build/profiles/$area.profdata" \
        "${sources[@]}" >"$build/$area.txt"
    echo "$target, $(find "$corpora/$area" -type f | wc -l) inputs: $(summary "$build/$area.txt")"
    objects+=(-object "$build/tests/fuzz/$target")
done

# The first binary stands alone, the others follow as -object.
llvm-profdata-14 merge -o "$build/profiles/all.profdata" "$build"/profiles/*.profraw
llvm-cov-14 report "${objects[@]:1}" -instr-profile="$build/profiles/all.profdata" \
    "${sources[@]}" >"$build/all.txt"
echo "all targets together: $(summary "$build/all.txt") (per file: $build/all.txt)"
