#!/usr/bin/env bash
# Installs the current build into a fresh prefix and checks what a desktop needs of it: the
# program and the command-line programs with their manual pages, the icon at every theme size
# with those pixel dimensions, the desktop entry and the AppStream metainfo, the last two
# passed by their validators.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build="$(realpath "$1")"
application_id=com.example.artwheel
icon_sizes=(16 24 32 48 64 128 256)

prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || { echo "FAILED: $tool is not installed" >&2; exit 1; }
done

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAILED: cmake --install" >&2; exit 1; }

[ -x "$prefix/bin/artwheel" ] || fail "bin/artwheel is missing or not executable"
for program in artwheel-sheet artwheel-extract artwheel-pack artwheel-catalog; do
    "$prefix/bin/$program" --version >/dev/null 2>&1 || fail "bin/$program is missing or does not run"
done

# Each program's manual page, where man finds it for a program in PREFIX/bin.
for program in artwheel artwheel-sheet artwheel-extract artwheel-pack artwheel-catalog; do
    page="$prefix/share/man/man1/$program.1"
    [ -f "$page" ] || { fail "the manual page man1/$program.1 is missing"; continue; }
    found="$(MANPATH= PATH="$prefix/bin:$PATH" man -w "$program" 2>/dev/null || true)"
    [ "$found" = "$page" ] || fail "man finds ${found:-nothing} for $program, not $page"
done

# A PNG's IHDR chunk holds the width and height as 4-byte big-endian numbers at bytes 16-23.
png_size() {
    local bytes
    bytes="$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')"
    echo "$((16#${bytes:0:8}))x$((16#${bytes:8:8}))"
}
png_signature() {
    od -An -tx1 -N8 "$1" | tr -d ' \n'
}

for size in "${icon_sizes[@]}"; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/artwheel.png"
    if [ ! -f "$icon" ]; then
        fail "the ${size}x${size} icon is missing"
        continue
    fi
    [ "$(png_signature "$icon")" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
    actual="$(png_size "$icon")"
    [ "$actual" = "${size}x${size}" ] || fail "$icon is $actual pixels, not ${size}x${size}"
done

desktop_entry="$prefix/share/applications/$application_id.desktop"
metainfo="$prefix/share/metainfo/$application_id.metainfo.xml"
if [ -f "$desktop_entry" ]; then
    desktop-file-validate "$desktop_entry" || fail "desktop-file-validate rejects $desktop_entry"
    grep -qx 'Icon=artwheel' "$desktop_entry" || fail "the desktop entry does not name the artwheel icon"
    grep -qx 'Exec=artwheel' "$desktop_entry" || fail "the desktop entry does not start artwheel"
else
    fail "the desktop entry $application_id.desktop is missing"
fi
if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli rejects $metainfo"
else
    fail "the metainfo $application_id.metainfo.xml is missing"
fi

[ "$failures" -eq 0 ] || exit 1
echo "the install has every file, and its desktop entry and metainfo validate"
