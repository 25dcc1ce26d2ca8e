#!/usr/bin/env python3
"""Checks the stack of folders and what each folder may include. Prints each wrong include
and exits 1 when there is one.

Two rules hold for the program's folders (common, core, the desktop folders, cli):

The core rule: every #include of a file of ours names a folder that the including folder
may use (PROGRAM_USES). The window-free core, core/, sees of common/ only the vocabulary
both worlds share (COMMON_VOCABULARY) and no desktop folder; the command-line programs,
cli/, see only core/ and the public platform headers.

The host rule: a program folder includes, in angle brackets, the C++ standard library
(<cstdio>, <vector>, ...) and the few libraries a folder is built with (FOLDER_LIBRARIES),
never a host header (<unistd.h>, <fcntl.h>, <sys/...>, <poll.h>, <dirent.h>, <signal.h>,
...): host calls live in platform/, behind its public headers. The one exception is named
in HOST_EXCEPTIONS, with its reason. Only platform/qt sees Qt.

Usage: check_layers.py [ROOT]   (ROOT defaults to the repository this script is in)
"""
import pathlib
import re
import sys

# The program's folders, bottom first, and the program folders each may include besides
# itself. The README's table says the same. Two worlds stand on common/: the window-free
# core, core/, and above it the desktop program; the command-line programs of cli/ stand on
# the core alone.
PROGRAM_USES = {
    "common": [],
    "core": ["common"],
    "view": ["core", "common"],
    "library": ["core", "common"],
    "clipboard": ["core", "common"],
    "editing": ["library", "core", "common"],
    "export": ["library", "core", "common"],
    "app": ["export", "editing", "clipboard", "library", "view", "core", "common"],
    "cli": ["core"],
}

# Of common/, the core sees only the vocabulary both worlds share, never the desktop
# program's own state (its handles, buffers and open library).
COMMON_VOCABULARY = {
    "common/buffer_layout.h",
    "common/library_format.h",
    "common/maker.h",
    "common/partner_header.h",
    "common/path_capacity.h",
    "common/picture_records.h",
}

# The platform headers the program sees. file_faults.h is public too, but for tests only.
PROGRAM_PLATFORM_HEADERS = {
    "platform/windows.h",
    "platform/dos.h",
    "platform/code_page.h",
    "platform/byte_layout.h",
}
PUBLIC_PLATFORM_HEADERS = PROGRAM_PLATFORM_HEADERS | {"platform/file_faults.h"}

# The platform's own folders and the platform folders each may include besides the public
# headers and itself.
PLATFORM_USES = {
    "platform/core": [],
    "platform/sim": ["platform/core"],
    "platform/qt": ["platform/core"],
}

QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ANGLE_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>")
SOURCE_SUFFIXES = {".h", ".cpp"}


def folder_of(relative):
    parts = relative.parts
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    if parts[0] == "platform":
        return "platform"
    return parts[0]


def allowed_quoted(folder, target):
    if folder == "platform":
        return target in PUBLIC_PLATFORM_HEADERS
    if folder in PLATFORM_USES:
        own = [folder] + PLATFORM_USES[folder]
        return target in PUBLIC_PLATFORM_HEADERS or any(target.startswith(f + "/") for f in own)
    if folder == "core" and target.startswith("common/"):
        return target in COMMON_VOCABULARY
    if folder in PROGRAM_USES:
        own = [folder] + PROGRAM_USES[folder]
        return target in PROGRAM_PLATFORM_HEADERS or any(target.startswith(f + "/") for f in own)
    return True


def is_qt(header):
    return header.startswith("Q") or header.lower().startswith("qt")


# The libraries besides the C++ standard library that a program folder is built with.
FOLDER_LIBRARIES = {
    # The PNG coder that extract and sheet write with and pack reads with; potrace, which
    # traces extract's SVG drawings.
    "cli": {"png.h", "zlib.h", "potracelib.h"},
}

# The one program file that may include host headers. The batch engine runs a folder's
# libraries in worker processes: it forks them, shares a counter with them in mapped
# memory, reads their reports through pipes with poll, and stops them on SIGINT or SIGTERM.
# None of that has a counterpart among the platform's services, which are those of one
# program on one desktop; it stays one named file, so that no other file may follow it.
HOST_EXCEPTIONS = {
    "cli/batch_run.cpp",
}


def is_standard_cpp(header):
    # The C++ standard library's headers have neither a suffix nor a folder.
    return "." not in header and "/" not in header


def allowed_angle(folder, relative, header):
    if is_qt(header):
        # Only the Qt backend sees Qt.
        return folder == "platform/qt"
    if folder not in PROGRAM_USES or is_standard_cpp(header):
        return True
    if header in FOLDER_LIBRARIES.get(folder, set()):
        return True
    return relative.as_posix() in HOST_EXCEPTIONS


def wrong_includes(root):
    checked = list(PROGRAM_USES) + ["platform"]
    for top in checked:
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            relative = path.relative_to(root)
            folder = folder_of(relative)
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                quoted = QUOTED_INCLUDE.match(line)
                if quoted and not allowed_quoted(folder, quoted.group(1)):
                    yield f"{relative}:{number}: {folder}/ may not include \"{quoted.group(1)}\""
                angle = ANGLE_INCLUDE.match(line)
                if angle and not allowed_angle(folder, relative, angle.group(1)):
                    yield f"{relative}:{number}: {folder}/ may not include <{angle.group(1)}>"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    problems = list(wrong_includes(root.resolve()))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
