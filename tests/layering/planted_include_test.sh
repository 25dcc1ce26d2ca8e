#!/usr/bin/env bash
# The layering check must fail on a wrong include: for each planted include, a copy of the
# source tree with that one line added must be refused, with the file and line named.
set -euo pipefail
checker="$1"
root="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One copy of the tree; each plant is undone before the next, so each case holds one fault.
mkdir "$work/tree"
for dir in common core view library clipboard editing export app cli platform; do
    [[ -d "$root/$dir" ]] && cp -r "$root/$dir" "$work/tree/"
done

plant() {  # folder-relative file, include line
    local file="$1" line="$2" target="$work/tree/$1" saved="$work/saved" output
    local existed=0
    if [[ -e "$target" ]]; then existed=1; cp "$target" "$saved"; fi
    printf '%s\n' "$line" >>"$target"
    if output="$(python3 "$checker" "$work/tree")"; then
        echo "not refused: $line in $file"
        exit 1
    fi
    if ! grep -qF "$file:" <<<"$output"; then
        echo "refused without naming $file: $output"
        exit 1
    fi
    if ((existed)); then cp "$saved" "$target"; else rm "$target"; fi
}

# The core rule: each folder includes only the folders beneath it in the stack.
while IFS='|' read -r file line; do
    [[ -n "$file" ]] && plant "$file" "$line"
done <<'EOF'
common/program.h|#include "library/picture_library.h"
view/clear_window.cpp|#include "library/picture_library.h"
clipboard/dib_copy.cpp|#include "app/main_window.h"
library/show_next_picture.cpp|#include "view/picture_view.h"
export/export_library_to_bmp.cpp|#include "editing/bilingual_refusal.h"
core/path_rules.cpp|#include "platform/core/records.h"
core/path_rules.cpp|#include "platform/file_faults.h"
core/path_rules.cpp|#include "library/picture_library.h"
core/path_rules.cpp|#include "view/picture_view.h"
core/read_whole.cpp|#include "common/program.h"
core/sheet_bands.cpp|#include "export/export_library_to_bmp.h"
cli/sheet_main.cpp|#include "library/picture_library.h"
cli/sheet_main.cpp|#include "common/picture_records.h"
cli/command_line.cpp|#include "common/program.h"
cli/sheet_main.cpp|#include "app/main_window.h"
platform/core/dib.cpp|#include "platform/sim/sim.h"
platform/windows.h|#include "platform/core/records.h"
EOF

# The host rule: no program folder includes a host header, nor Qt; the batch engine's one
# source file is the named exception, its header is not.
while IFS='|' read -r file line; do
    [[ -n "$file" ]] && plant "$file" "$line"
done <<'EOF'
view/clear_window.cpp|#include <QWidget>
cli/sheet_main.cpp|#include <QCoreApplication>
core/path_rules.cpp|#include <unistd.h>
core/read_whole.h|#include <fcntl.h>
common/program.h|#include <sys/types.h>
library/close_library.cpp|#include <unistd.h>
library/partner_reader.h|#include <dirent.h>
editing/save_to_library.cpp|#include <poll.h>
export/export_library_to_bmp.cpp|#include <signal.h>
clipboard/dib_copy.cpp|#include <pthread.h>
app/win_main.cpp|#include <termios.h>
cli/command_line.cpp|#include <sys/stat.h>
cli/output_folder.cpp|#include <spawn.h>
cli/batch_run.h|#include <sys/wait.h>
library/close_library.cpp|#include <png.h>
EOF

# And the tree as it stands passes.
python3 "$checker" "$root"
