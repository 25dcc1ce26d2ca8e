#!/usr/bin/env bash
# Makes sure this Debian machine has what building and testing ArtWheel needs: installs the
# missing packages when run as root, and otherwise names them and stops.
set -euo pipefail

packages=(
    cmake make g++ pkg-config
    clang-14 libclang-rt-14-dev llvm-14
    qt6-base-dev qt6-wayland libgl-dev fonts-dejavu-core
    libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
    libpotrace-dev librsvg2-dev libxml2-dev
    xvfb xauth xclip xdotool x11-utils
    weston libweston-10-dev
    desktop-file-utils appstream
    man-db groff-base
    fontconfig fonts-noto-mono
    chromium chromium-driver python3-html5lib
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "ArtWheel needs these Debian packages, which are not installed:" >&2
    echo "  ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
