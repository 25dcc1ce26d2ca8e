// Reading a library's files under shared locks: the proof that a path still names the file
// locked, and the wait for a delete that another program is running beside the library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos.h"

// Whether the file open on descriptor (or stream) is the ordinary file that path names now.
// A lock is had on an open file, not on a name: a file renamed over or moved aside since it
// was opened is no longer the library's.
bool DescriptorStillNamed(int16_t descriptor, const char* path);
bool StreamStillNamed(DosStream* stream, const char* path);

enum class DeleteBeside {
    None,     // no backup of a delete stands beside the library
    Stands,   // one stands and no program holds it: a delete was interrupted
    Running,  // another program still held it when the lock wait ran out
};

// Whether a delete's backup stands beside the library that libraryPath names (as
// InterruptedDeleteStands finds it, into backupPath, which must be given) and, when one
// does, waits for a delete still running in another program: a delete holds its backups
// locked from moving the files aside until it ends, having removed them. None once the
// backup is gone.
DeleteBeside WaitForDeleteBeside(const char* libraryPath, char* backupPath, size_t capacity);
