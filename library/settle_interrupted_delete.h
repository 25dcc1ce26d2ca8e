// Settling an interrupted delete when the desktop program opens a library: the delete is
// finished or undone from the files alone, and a message says what was done and where.
#pragma once

#include "core/interrupted_delete.h"
#include "platform/windows.h"

// Recovers the delete whose backups stand beside the library that libraryPath names, and
// tells the user (owned by owner, may be null) what was done, naming the files: with the
// information icon when the library is whole again, as before the delete or as after it,
// and with the stop icon, saying where the pictures are, when nothing could be decided or
// a file could not be changed; a delete still running is told as such. Shows nothing when
// no backup stands or the backups are strays, which leave the library as it was. The files
// found go into files when given.
DeleteRecovery SettleInterruptedDelete(HWND owner, const char* libraryPath,
                                       InterruptedDelete* files = nullptr);

// Whether the library may be opened after that recovery: it is whole under its own names
// (beside strays, for viewing).
inline bool LibraryWholeAfter(DeleteRecovery recovery) {
    return recovery == DeleteRecovery::None || recovery == DeleteRecovery::Finished ||
           recovery == DeleteRecovery::Undone || recovery == DeleteRecovery::Stray;
}
