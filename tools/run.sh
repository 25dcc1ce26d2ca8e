#!/usr/bin/env bash
# Builds ArtWheel and its command-line programs (installing what the build needs when run as
# root), so that `cmake --install build` has everything to install, and starts ArtWheel.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Qt shows the program on a Wayland compositor or an X server; without either it would only
# abort, so that is said in one line before anything is built or started.
wayland_answers() {
    local socket="${WAYLAND_DISPLAY:-}"
    [ -n "$socket" ] || return 1
    [[ "$socket" == /* ]] || socket="${XDG_RUNTIME_DIR:-/nonexistent}/$socket"
    [ -S "$socket" ]
}
x11_answers() {
    [ -n "${DISPLAY:-}" ] || return 1
    # Before setup.sh has installed xdpyinfo, Qt is left to try.
    command -v xdpyinfo >/dev/null || return 0
    xdpyinfo >/dev/null 2>&1
}
if ! wayland_answers && ! x11_answers; then
    echo "tools/run.sh: no display to show ArtWheel on (neither a Wayland compositor at" \
         "WAYLAND_DISPLAY nor an X server at DISPLAY answers); run it in a desktop session" >&2
    exit 1
fi

"$root/tools/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARTWHEEL_QT=ON >/dev/null
cmake --build "$root/build" --target artwheel artwheel-sheet artwheel-extract artwheel-pack artwheel-catalog -j "$(nproc)"
cd "$root/samples"
exec "$root/build/artwheel" "$@"
