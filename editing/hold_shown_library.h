// Holding the open library's files for an edit: the user's rights on them, both files locked
// against every other writer, and proof that they are the files opened and still hold the
// picture on show.
#pragma once

#include "core/interrupted_delete.h"
#include "platform/dos.h"
#include "platform/windows.h"

enum class HoldRefusal {
    None,
    FileNotWritable,    // the user may not write the file named
    FolderNotWritable,  // the user may not rename, create or remove files in its folder
    Busy,               // another program holds the file named; its lock was not had
    Changed,            // the file named is not the one opened, or no longer holds the picture
    Unreadable,         // the file named could not be opened or read
};

// Both files of the library while an edit holds them: closing them ends the locks.
struct HeldLibrary {
    DosStream* data = nullptr;
    DosStream* names = nullptr;
    HoldRefusal refusal = HoldRefusal::None;
    const char* file = nullptr;  // the library's path the refusal is about
};

// Whether the user may write the names file and, for an edit that replaces both files
// (replacesFiles), the picture-data file too and change the folders that hold them, where
// their links lead. Opens nothing.
HeldLibrary CheckEditRights(bool replacesFiles);

// Whether the library's paths still name the files that were loaded: a Changed refusal
// naming the first that does not, else none. Opens nothing, so that a command can refuse
// before its question a library another program rewrote; HoldShownLibrary checks again
// under the locks.
HeldLibrary CheckLoadedFiles();

// The rights, then both files opened and locked (the picture-data file first; exclusively,
// but for the picture-data file of a rename, which is only read and locked shared), then the
// proof: each path still names the file that was opened, and the record and the name at the
// index on show are those read when the picture was shown. On a refusal nothing stays open
// and nothing was changed.
HeldLibrary HoldShownLibrary(bool replacesFiles);

// Closes what the hold opened, which releases its locks.
void ReleaseLibrary(HeldLibrary& held);

// "Unable to <action>." and why, naming the file, with the stop icon, owned by window.
void ShowHoldRefusal(HWND window, const char* action, const HeldLibrary& held);

// "Unable to <action>." and why the files under a delete's backup names beside the library
// (backups, as ClassifyDeleteBackups found them in files) stop the edit, naming them: strays,
// an interrupted delete for a load to settle, or a delete still running.
void ShowBackupsRefusal(HWND window, const char* action, DeleteBackups backups,
                        const InterruptedDelete& files);

// Whether files under a delete's backup names stand beside the library that libraryPath
// names; when they do, the edit is refused with ShowBackupsRefusal. Changes no file.
bool RefusedBesideDeleteBackups(HWND window, const char* action, const char* libraryPath);
