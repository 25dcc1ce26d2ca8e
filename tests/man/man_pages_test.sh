#!/usr/bin/env bash
# The manual pages render without a warning, and each lists the options its program's --help
# lists, no more and no fewer: in its OPTIONS section, and in its SYNOPSIS those of the usage
# lines.
# Usage: man_pages_test.sh MAN_DIR PAGE=PROGRAM...
set -euo pipefail
man_dir="$1"
shift
command -v man >/dev/null || { echo "FAILED: man is not installed (tools/setup.sh installs man-db)" >&2; exit 1; }

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Rendered from standard input, so that no path (with spaces, in a home the man user may
# not enter) matters; groff's warnings come on standard error.
export MANWIDTH=80 LC_ALL=C.UTF-8 MAN_DISABLE_SECCOMP=1
for page in "$man_dir"/*.1; do
    if ! man --warnings -E UTF-8 -l - <"$page" >"$work/rendered" 2>"$work/warnings"; then
        fail "man cannot render $(basename "$page")"
    elif [ -s "$work/warnings" ]; then
        fail "$(basename "$page") renders with warnings: $(cat "$work/warnings")"
    elif [ ! -s "$work/rendered" ]; then
        fail "$(basename "$page") renders as nothing"
    fi
done

# The long options of a troff section (between .SH NAME and the next .SH), as typed.
page_options() {
    local page="$1" section="$2" only_items="$3"
    awk -v section="$section" -v only_items="$only_items" '
        /^\.SH / { inside = ($0 == ".SH " section); item = 0; next }
        !inside { next }
        /^\.TP/ { item = 1; next }
        { if (only_items == "no" || item) print; item = 0 }
    ' "$page" | sed 's/\\-/-/g' | grep -oE -- '--[a-z]+' | sort -u || true
}

for pair in "$@"; do
    page="$man_dir/${pair%%=*}.1"
    program="${pair#*=}"
    name="$(basename "$page")"
    [ -f "$page" ] || { fail "no manual page $name"; continue; }
    "$program" --help >"$work/help" || { fail "$program --help failed"; continue; }
    # The options --help describes, each at the start of an indented line.
    grep -oE -- '^  --[a-z]+' "$work/help" | sed 's/^  //' | sort -u >"$work/help-options"
    page_options "$page" OPTIONS yes >"$work/page-options"
    diff -u --label "--help of $(basename "$program")" --label "OPTIONS of $name" \
        "$work/help-options" "$work/page-options" || fail "$name's options differ from --help's"
    # The usage lines: up to the first blank line.
    sed '/^$/q' "$work/help" | grep -oE -- '--[a-z]+' | sort -u >"$work/usage-options"
    page_options "$page" SYNOPSIS no >"$work/synopsis-options"
    diff -u --label "usage of $(basename "$program")" --label "SYNOPSIS of $name" \
        "$work/usage-options" "$work/synopsis-options" || fail "$name's synopsis differs from the usage"
    for section in "EXIT STATUS" EXAMPLES; do
        grep -qx ".SH $section" "$page" || fail "$name has no $section section"
    done
done

[ "$failures" -eq 0 ] || exit 1
echo "every manual page renders without a warning and lists its program's options"
