#!/usr/bin/env bash
# The layering check must fail on a wrong include: for each planted include, a copy of the
# source tree with that one line added must be refused, with the file and line named.
set -euo pipefail
checker="$1"
root="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

plant() {  # folder-relative file, include line, what the report must name
    local file="$1" line="$2" expected="$3"
    rm -rf "$work/tree" && mkdir "$work/tree"
    for dir in common core view library clipboard editing export app cli platform; do
        [[ -d "$root/$dir" ]] && cp -r "$root/$dir" "$work/tree/"
    done
    printf '%s\n' "$line" >>"$work/tree/$file"
    if output="$(python3 "$checker" "$work/tree")"; then
        echo "not refused: $line in $file"
        exit 1
    fi
    if ! grep -qF "$expected" <<<"$output"; then
        echo "refused without naming $expected: $output"
        exit 1
    fi
}

plant common/program.h '#include "library/picture_library.h"' 'common/program.h:'
plant view/clear_window.cpp '#include "library/picture_library.h"' 'view/clear_window.cpp:'
plant clipboard/dib_copy.cpp '#include "app/main_window.h"' 'clipboard/dib_copy.cpp:'
plant core/path_rules.cpp '#include "platform/core/records.h"' 'core/path_rules.cpp:'
plant core/path_rules.cpp '#include "platform/file_faults.h"' 'core/path_rules.cpp:'
plant core/path_rules.cpp '#include "library/picture_library.h"' 'core/path_rules.cpp:'
plant core/read_whole.cpp '#include "common/program.h"' 'core/read_whole.cpp:'
plant cli/sheet_main.cpp '#include "library/picture_library.h"' 'cli/sheet_main.cpp:'
plant cli/sheet_main.cpp '#include "common/picture_records.h"' 'cli/sheet_main.cpp:'
plant view/clear_window.cpp '#include <QWidget>' 'view/clear_window.cpp:'
plant core/sheet_bands.cpp '#include "export/export_library_to_bmp.h"' 'core/sheet_bands.cpp:'
plant cli/sheet_main.cpp '#include "app/main_window.h"' 'cli/sheet_main.cpp:'
plant cli/sheet_main.cpp '#include <QCoreApplication>' 'cli/sheet_main.cpp:'
plant platform/core/dib.cpp '#include "platform/sim/sim.h"' 'platform/core/dib.cpp:'
plant platform/windows.h '#include "platform/core/records.h"' 'platform/windows.h:'

# And the tree as it stands passes.
python3 "$checker" "$root"
