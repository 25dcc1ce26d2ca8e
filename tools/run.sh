#!/usr/bin/env bash
# Builds ArtWheel and its command-line programs (installing what the build needs when run as
# root), so that `cmake --install build` has everything to install, and starts ArtWheel.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARTWHEEL_QT=ON >/dev/null
cmake --build "$root/build" --target artwheel artwheel-sheet artwheel-extract artwheel-pack -j "$(nproc)"
cd "$root/samples"
exec "$root/build/artwheel" "$@"
