// Taking the reason of a failed file call at once, for the writers of whole files, of the
// append and of the command-line programs' output folders.
#include "core/file_failure.h"

#include <cstdio>

#include "platform/dos.h"

void NoteFileFailure(FileFailure& failure) {
    failure.noRoom = DosFailureIsNoRoom();
    std::snprintf(failure.text, sizeof failure.text, "%s", DosFailureText());
}

const char* FileFailureReason(const FileFailure& failure) {
    return failure.noRoom ? "is the disk full?" : failure.text;
}
