#!/usr/bin/env bash
# Builds ArtWheel and runs every test: once in a normal build (with the Qt desktop's tests,
# offscreen and under Xvfb), once in a build with AddressSanitizer and UndefinedBehaviorSanitizer,
# and once built by clang at -O2, which orders start-up initialisation differently from GCC.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
"$root/tools/setup.sh"

echo "== Build and test"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DARTWHEEL_QT=ON -DARTWHEEL_WERROR=ON >/dev/null
cmake --build "$root/build" -j "$jobs"
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

echo "== Build and test with sanitizers"
cmake -S "$root" -B "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DARTWHEEL_SANITIZE=ON \
      -DARTWHEEL_QT=OFF -DARTWHEEL_BENCHMARKS=OFF -DARTWHEEL_WERROR=ON >/dev/null
cmake --build "$root/build-sanitize" -j "$jobs"
(cd "$root/build-sanitize" && \
 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
 ctest --output-on-failure -j "$jobs")

echo "== Build and test with clang"
cmake -S "$root" -B "$root/build-clang" -DCMAKE_CXX_COMPILER=clang++-14 \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DARTWHEEL_QT=ON \
      -DARTWHEEL_WERROR=ON >/dev/null
cmake --build "$root/build-clang" -j "$jobs"
(cd "$root/build-clang" && ctest --output-on-failure -j "$jobs")
