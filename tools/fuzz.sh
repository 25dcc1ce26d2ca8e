#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UBSan, libFuzzer) and runs each for
# the given number of seconds, from its seed corpus and what earlier runs found; stops at
# the first finding, which libFuzzer leaves in build-fuzz/findings/.
#
# Usage: tools/fuzz.sh SECONDS [TARGET...]   (targets are fuzz_<area>; default: all of them)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:?usage: tools/fuzz.sh SECONDS [TARGET...]}"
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
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1

for target in "${targets[@]}"; do
    area="${target#fuzz_}"
    corpus="$build/corpus/$area"
    mkdir -p "$corpus"
    echo "== $target for ${seconds}s"
    "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$area-" "$corpus" "$build/seeds/$area" \
        2>"$build/$target.log" || { tail -n 60 "$build/$target.log"; exit 1; }
    grep -E '^#[0-9]+[[:space:]]+DONE' "$build/$target.log" | tail -n 1
done
