// A whole file written safely in place of the one at a path: made without a name (or under
// a temporary one where the file system cannot), synced, put in place in one step, its
// folder synced, and what killed runs left under its temporary names cleared away.
#pragma once

#include <cstddef>
#include <string>

#include "platform/dos.h"

// Whether a file that stands under one of the new file's temporary names is what a killed
// run of the same writer left (read from its start), and so may go.
using LeftoverCheck = DosLeftoverCheck;

// Whether name (a file's name, without its folder) is one of the temporary names the file
// services and the safe write give new files: NAME.$00 to NAME.$99.
bool IsTemporaryName(const std::string& name);

// Clears away the files under targetPath's temporary names that no run holds and that
// isLeftover accepts, then creates the new file beside targetPath, held under its lock until
// it is closed: its temporary name goes to createdPath, empty when it has none. Null when it
// cannot be created; the failing call is the last one made. A caller whose listing of the
// folder showed none of those names gives clearLeftovers false: looking for them costs a
// query for every one of the hundred names.
DosStream* CreateSafeWrite(const char* targetPath, LeftoverCheck isLeftover, char* createdPath,
                           size_t capacity, bool clearLeftovers = true);

// Puts the bytes of the new file on storage and, when replacedPath is given, gives it that
// file's mode. False, right after the failing call, when either fails.
bool SyncSafeWrite(DosStream* stream, const char* replacedPath);
// The mode alone, for a new file whose bytes a sync of many files put on storage.
bool GiveSafeWriteMode(DosStream* stream, const char* replacedPath);

enum class SafeWritePlaced {
    Placed,
    NotPlaced,   // the new file could not take targetPath's place; it is as it was
    NotDurable,  // in place, but its folder could not be synced
};

// Puts the synced new file at targetPath in one step, closes it (stream becomes null and
// createdPath empty) and syncs the folder, so that the new entry survives a power cut too;
// without syncFolder the folder's sync is left to the caller, who syncs many at once.
SafeWritePlaced PlaceSafeWrite(DosStream*& stream, char* createdPath, const char* targetPath,
                               bool syncFolder = true);

// Drops a new file that did not take its place: a named one is removed while its lock is
// held, so that no other run takes its name meanwhile; one without a name is gone with its
// stream. False when the named file could not be removed (createdPath still names it).
bool DropSafeWrite(DosStream*& stream, const char* createdPath);

// ---- The same beneath an open folder, never through a link ----
// A run that writes many files into one folder works beneath the folder's handle, so that a
// link planted there cannot send a file elsewhere; it knows the folder's entries from one
// listing, so taken says which names already stand rather than the folder being asked.

// Whether an entry of the folder already stands under name, in any letter case.
using SafeWriteNameTaken = bool (*)(const char* name, void* context);

// The new file for name in folder, held under its lock until it is closed: with no name at
// all where the file system can make one and it replaces nothing (a replacement needs a name
// to be renamed over the entry), else under the first of name's temporary names (NAME.$00 to
// NAME.$99) that no entry has; temporary gets that name, or the empty text. Null when neither
// can be made; the failing call is the last one made.
DosStream* CreateSafeWriteIn(DosFolder* folder, const std::string& name, bool replacing,
                             SafeWriteNameTaken taken, void* context, std::string& temporary);

// Whether the entry existing of folder may be replaced: only an ordinary file the user may
// write, never a link. With newFile, the new file also takes its permission bits.
bool MayReplaceIn(DosFolder* folder, const std::string& existing, DosStream* newFile);

// Puts the finished new file of CreateSafeWriteIn in place in one step: a nameless one is
// given name, a temporary one renamed to name or over existing (its stored spelling) when
// it replaces that. 0, kDosNameTaken when another program gave an entry that name meanwhile
// (it stays), or -1.
int PlaceSafeWriteIn(DosFolder* folder, DosStream* stream, const std::string& temporary,
                     const std::string& name, const std::string& existing);

// Removes the closed new file that did not take its place: true when it is gone, which a
// file without a name always is.
bool DropSafeWriteIn(DosFolder* folder, const std::string& temporary);
