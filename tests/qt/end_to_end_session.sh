# The start that the end-to-end tests share, sourced with the test's own arguments
# (ARTWHEEL SAMPLES_DIR GRAB_TOOL SCREENSHOT.png) after setting needed_tools: the paths,
# skip (77, only when no X server can be started) and fail (with the screen grabbed), the
# tools checked, a virtual X server whose work directory goes when the test ends, and the
# clipboard checks the tests share.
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

# Asks for the clipboard in a format until it answers, for at most session_patience seconds
# (a busy machine may take long to start the process that keeps a copy). $1: format, $2: file.
paste_as() {
    local deadline=$((SECONDS + session_patience))
    while ((SECONDS < deadline)); do
        if timeout 10 xclip -selection clipboard -t "$1" -o >"$2" 2>/dev/null && [ -s "$2" ]; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Fails unless the BMP file has a file header, the size and the rows expected.
# $1: the file, $2: "WIDTH HEIGHT", $3: a file of the expected rows, $4: what it is.
expect_bmp() {
    local width height pixel_offset
    [ "$(head -c 2 "$1")" = "BM" ] || fail "$4 has no BMP file header"
    read -r width height < <(od -An -t d4 -j 18 -N 8 "$1")
    [ "$width $height" = "$2" ] || fail "$4 is $width x $height, not ${2/ / x }"
    pixel_offset="$(od -An -t u4 -j 10 -N 4 "$1" | tr -d ' ')"
    tail -c +$((pixel_offset + 1)) "$1" >"$work/pasted_rows"
    cmp "$work/pasted_rows" "$3" || fail "the rows of $4 differ from the picture's"
}
