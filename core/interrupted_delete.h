// Interrupted deletes: a delete moves an Old PrintShop library's files aside to backups (X.DAT
// to X.DA$, X.NAM to X.NA$) while it writes the new pair, so a kill can leave them standing.
// Naming the backups, finding them, and finishing or undoing the delete from the files alone.
#pragma once

#include <cstddef>

#include "common/path_capacity.h"

// The backup of a library file: path with '$' for its last character (X.DAT gives X.DA$).
// False, and backup left as it was, when path is empty or does not fit in capacity bytes.
bool BuildBackupPath(char* backup, size_t capacity, const char* path);

// Whether a backup of a delete stands beside the library that libraryPath names (either of
// its files, one of their backups, or its base with any other extension of an Old PrintShop
// library), in any letter case; the first one found, data backup first, goes into backupPath
// (capacity bytes) when given. Calls nothing of the desktop, so that the command-line
// programs can refuse such a library.
bool InterruptedDeleteStands(const char* libraryPath, char* backupPath, size_t capacity);

// Which of the four files of an interrupted delete stand.
struct DeleteFilesStanding {
    bool data = false;
    bool names = false;
    bool dataBackup = false;
    bool namesBackup = false;

    bool operator==(const DeleteFilesStanding&) const = default;
};

enum class DeleteRecovery {
    None,       // no backup stands: nothing to do
    Finished,   // the new pair was complete: its backups were removed
    Undone,     // the new pair was not complete: the backups are the library's files again
    Undecided,  // the files do not show how far the delete came: nothing was changed
    Failed,     // a file could not be changed on the way: `after` says what stands
    Busy,       // another program holds the files (a delete still running): nothing changed
    Forbidden,  // this user may not change a file or folder the recovery would: nothing changed
    Stray,      // the library's two files stand beside files under backup names that no delete
                // of theirs left: nothing changed; the library may be viewed, not edited
};

// The files of the library, as the file system spells those that stand, and which of them
// stood before the recovery and stand after it.
struct InterruptedDelete {
    char data[kPathCapacity] = {};
    char names[kPathCapacity] = {};
    char dataBackup[kPathCapacity] = {};
    char namesBackup[kPathCapacity] = {};
    DeleteFilesStanding before;
    DeleteFilesStanding after;
};

// Decides from the files whether the delete that left backups beside the library had
// written its new pair whole: the pair holds exactly the backups' records but one, each with
// its name, in order, checked in both files; beside one backup alone, that file is compared
// with it record by record and the other file must hold the names a finished delete leaves.
// Then the backups are removed; otherwise the new files, which hold only copies of the
// backups' records, are removed and the backups take the library's names again. Files under
// backup names that fit neither, beside the library's two files, are strays and stay as they
// are. Every step leaves files that a later call decides the same way, so a kill during the
// recovery loses nothing either. The files that stand are held under shared locks meanwhile:
// a delete still running in another program holds them locked, and is left to end by
// itself. Calls nothing of the desktop.
DeleteRecovery RecoverInterruptedDelete(const char* libraryPath, InterruptedDelete* files);

// What stands beside a library under a delete's backup names, for a program that must know
// before it edits or reads the library. Fills files as RecoverInterruptedDelete does (before
// and after alike) and changes nothing.
enum class DeleteBackups {
    None,         // no backup stands
    Interrupted,  // the remains of a delete cut short: loading the library settles them
    Running,      // another program holds the files locked: its delete is still going
    Stray,        // files no delete of the library left, beside its two files
};
DeleteBackups ClassifyDeleteBackups(const char* libraryPath, InterruptedDelete* files);

// The command-line programs' words for why they leave alone a library beside which a
// backup stood, as the backups stand now (a delete that was running and has just ended
// counts as running: the library changed under the program).
const char* DeleteBackupsProblem(const char* libraryPath);
// The same words for backups already classified (None counts as running).
const char* DeleteBackupsText(DeleteBackups backups);

// The files under backup names that stand after (files.after), "X.DA$", "X.NA$" or "X.DA$
// and X.NA$", into text (capacity bytes, cut rather than overrun), for a message.
void NameStandingBackups(const InterruptedDelete& files, char* text, size_t capacity);
