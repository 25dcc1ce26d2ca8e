#!/usr/bin/env bash
# Runs the help window's tests on a desktop that has only the given font families, through
# a fontconfig configuration of the test's own: the help must find a font in which its
# columns line up whichever fonts a desktop has and whatever fontconfig says of them.
# Usage: help_fonts_test.sh QT_TESTS FONT_DIR FAMILY...
# A family missing from FONT_DIR is a failure: tools/setup.sh installs the fonts.
set -euo pipefail
qt_tests="$1"
font_dir="$2"
shift 2

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
accepted=""
for family in "$@"; do
    accepted+="<pattern><patelt name=\"family\"><string>$family</string></patelt></pattern>"
done
# Every font is rejected but those of the families accepted. No rule of the system's
# configuration applies: not even "monospace" names a family here.
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$font_dir</dir>
  <cachedir>$work/cache</cachedir>
  <selectfont>
    <rejectfont><pattern></pattern></rejectfont>
    <acceptfont>$accepted</acceptfont>
  </selectfont>
</fontconfig>
CONF
export FONTCONFIG_FILE="$work/fonts.conf"

present="$(fc-list : family)"
for family in "$@"; do
    if ! tr ',' '\n' <<<"$present" | grep -qxF "$family"; then
        echo "FAILED: no font of the family \"$family\" in $font_dir (tools/setup.sh installs it)" >&2
        exit 1
    fi
done

source "$(dirname "${BASH_SOURCE[0]}")/../../tools/screenshot/private_home.sh"
use_private_home "$work"
export QT_QPA_PLATFORM=offscreen
"$qt_tests" --gtest_filter='HelpViewer.*:HelpWindowTest.*'
