#!/usr/bin/env bash
# Builds ArtWheel (installing what the build needs when run as root) and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/tools/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARTWHEEL_QT=ON >/dev/null
cmake --build "$root/build" --target artwheel -j "$(nproc)"
cd "$root/samples"
exec "$root/build/artwheel" "$@"
