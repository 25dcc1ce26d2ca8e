// A whole file written safely in place of the one at a path: made without a name (or under
// a temporary one where the file system cannot), synced, put in place in one step, its
// folder synced, and what killed runs left under its temporary names cleared away.
#pragma once

#include <cstddef>

#include "platform/dos.h"

// Whether a file that stands under one of the new file's temporary names is what a killed
// run of the same writer left (read from its start), and so may go.
using LeftoverCheck = bool (*)(DosStream* stream);

// Clears away the files under targetPath's temporary names that no run holds and that
// isLeftover accepts, then creates the new file beside targetPath, held under its lock until
// it is closed: its temporary name goes to createdPath, empty when it has none. Null when it
// cannot be created; the failing call is the last one made.
DosStream* CreateSafeWrite(const char* targetPath, LeftoverCheck isLeftover, char* createdPath,
                           size_t capacity);

// Puts the bytes of the new file on storage and, when replacedPath is given, gives it that
// file's mode. False, right after the failing call, when either fails.
bool SyncSafeWrite(DosStream* stream, const char* replacedPath);

enum class SafeWritePlaced {
    Placed,
    NotPlaced,   // the new file could not take targetPath's place; it is as it was
    NotDurable,  // in place, but its folder could not be synced
};

// Puts the synced new file at targetPath in one step, closes it (stream becomes null and
// createdPath empty) and syncs the folder, so that the new entry survives a power cut too.
SafeWritePlaced PlaceSafeWrite(DosStream*& stream, char* createdPath, const char* targetPath);

// Drops a new file that did not take its place: a named one is removed while its lock is
// held, so that no other run takes its name meanwhile; one without a name is gone with its
// stream. False when the named file could not be removed (createdPath still names it).
bool DropSafeWrite(DosStream*& stream, const char* createdPath);
