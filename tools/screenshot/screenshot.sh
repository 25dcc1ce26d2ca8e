#!/usr/bin/env bash
# Makes a screenshot of artwheel with a sample library loaded, on a virtual X server, to look
# at what a user sees. Usage: tools/screenshot/screenshot.sh [BUILD_DIR] [OUTPUT.png] [LIBRARY]
# Builds artwheel and the grab tool in BUILD_DIR (default: build) first. Needs the Debian
# packages xvfb and xdotool (tools/setup.sh installs them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
output="$(realpath -m "${2:-$build/artwheel_screenshot.png}")"
library="$(realpath "${3:-$root/samples/DEMO.DAT}")"
name="$(basename "$library" | tr '[:lower:]' '[:upper:]')"

cmake --build "$build" --target artwheel artwheel_grab_window >/dev/null
source "$root/tools/screenshot/x_session.sh"
work="$(mktemp -d)"
trap 'stop_session; rm -rf "$work"' EXIT

start_x_server "$work" || { echo "cannot start an X server (Xvfb)" >&2; exit 1; }
start_artwheel "$build/artwheel" "$work" "$work/artwheel.log" ||
    { echo "artwheel did not show its window" >&2; exit 1; }
load_library "$main_window" "$library" "$name" || { echo "the library did not load" >&2; exit 1; }
"$build/tools/screenshot/artwheel_grab_window" "$output" "$main_window"
echo "$output"
