# The start that the end-to-end tests share, sourced with the test's own arguments
# (ARTWHEEL SAMPLES_DIR GRAB_TOOL SCREENSHOT.png) after setting needed_tools: the paths,
# skip (77, only when no X server can be started) and fail (with the screen grabbed), the
# tools checked, and a virtual X server whose work directory goes when the test ends.
artwheel="$(realpath "$1")"
samples="$(realpath "$2")"
grab="$(realpath "$3")"
screenshot="$(realpath -m "$4")"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

skip() {
    echo "SKIPPED: $*"
    exit 77
}
# A failure leaves the whole screen in the screenshot, to show what went wrong.
fail() {
    echo "FAILED: $*" >&2
    [ -f "$work/artwheel.log" ] && sed 's/^/artwheel: /' "$work/artwheel.log" >&2
    "$grab" "$screenshot" && echo "the screen is in $screenshot" >&2
    exit 1
}

command -v Xvfb >/dev/null || skip "Xvfb is not installed"
for tool in "${needed_tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAILED: $tool is not installed (tools/setup.sh installs it)" >&2
        exit 1
    fi
done
source "$root/tools/screenshot/x_session.sh"
work="$(mktemp -d)"
trap 'stop_session; rm -rf "$work"' EXIT
start_x_server "$work" || skip "no X server can be started"
