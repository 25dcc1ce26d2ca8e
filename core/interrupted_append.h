// Interrupted appends: an append to a small-picture pair writes an intent record beside the
// data file (X.DAT gives X.AP$, X.POG X.PA$, X.SHP X.SA$) before its first byte and removes it after its last sync, so
// whoever opens the pair next can tell the remains of a killed append and undo or complete it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/path_capacity.h"
#include "common/picture_records.h"
#include "core/file_failure.h"
#include "platform/dos.h"

// What an append is about to do to the pair, as its intent record holds it: lengths in
// bytes, the bytes it will cover, and a hash of what it appends, so that a pair the append
// had finished can be told from one it had not.
struct AppendIntent {
    int32_t dataBefore = 0;
    int32_t namesBefore = 0;   // the names file's length, stray bytes included
    int32_t dataAfter = 0;
    int32_t namesAfter = 0;
    bool dataCreated = false;  // the append made the file: undoing it removes the file
    bool namesCreated = false;
    uint32_t strayCount = 0;   // bytes at the end of the names file that the append covers
    uint8_t stray[kNameRecordSize] = {};
    uint32_t pictures = 0;     // the pictures the append adds
    uint32_t dataHash = 0;     // AppendedBytesHash of the bytes from dataBefore to dataAfter
    uint32_t namesHash = 0;    // of the bytes from namesBefore - strayCount to namesAfter
    // The files appended to: a file that another program has put in their place since (a
    // delete's rewritten pair, say) is not the record's to change.
    DosFileIdentity dataFile;
    DosFileIdentity namesFile;
};

// The hash an intent record keeps of appended bytes; start with kAppendHashStart and feed
// the bytes in order, in as many pieces as come.
inline constexpr uint32_t kAppendHashStart = 2166136261u;
uint32_t AppendedBytesHash(uint32_t hash, const uint8_t* bytes, size_t count);

// The intent record of the library whose data file is dataPath: beside the file its links
// lead to (or where it would be made), its base with its format's extension (".AP$", ".PA$"
// or ".SA$"), which no library file, delete backup or temporary file has. False when it does not fit in capacity bytes.
bool BuildAppendIntentPath(const char* dataPath, char* intentPath, size_t capacity);

// Whether an intent record stands beside the library, in any letter case: a running append
// or the remains of a killed one. Its path, as the file system spells it, goes to intentPath
// when given.
bool InterruptedAppendStands(const char* dataPath, char* intentPath, size_t capacity);

// Why a file call of the append failed, asked right after it.
using AppendFailure = FileFailure;

// The record in two parts, so that it stands before the append makes any file of the pair:
// BeginAppendIntent makes the record at intentPath, holds its exclusive lock (so that a
// settle can tell a running append from a dead one), and writes and syncs, with its folder,
// a prelude of intent's dataCreated, namesCreated and pictures: the files the append is about
// to make. It never writes over another append's record: Held when a running one holds it,
// Stands when one killed since this append's settle left it. Once both files are open and
// locked, CompleteAppendIntent adds and syncs the rest of intent, before the first byte of
// the pair. Failed or false when a call fails (Begin then leaves no record; after a failed
// Complete the caller removes it), failure saying why.
enum class IntentBegun { Begun, Held, Stands, Failed };
IntentBegun BeginAppendIntent(const char* intentPath, const AppendIntent& intent,
                              DosStream** record, AppendFailure& failure);
bool CompleteAppendIntent(DosStream* intent, const AppendIntent& whole, AppendFailure& failure);
// Both parts at once and not synced, for an append whose files have no names yet (new files
// of a folder run): as BeginAppendIntent, never over another append's record, but the caller
// puts the record on storage, with its folder, before it names any of the files.
IntentBegun BeginWholeAppendIntent(const char* intentPath, const AppendIntent& whole,
                                   DosStream** record, AppendFailure& failure);
// Both parts at once, over any record at intentPath, for a caller that made the files itself.
DosStream* WriteAppendIntent(const char* intentPath, const AppendIntent& intent,
                             AppendFailure& failure);
// Removes the record once the append is whole or cut back, and releases it. 0 on success.
int RemoveAppendIntent(DosStream* intent, const char* intentPath);

enum class AppendSettle {
    None,       // no intent record stands
    Undone,     // the pair is back as before the interrupted append; files it made are gone
    Completed,  // the pair held the whole append already: only the record was removed
    Replaced,   // the files were replaced since the append: only the record was removed
    Busy,       // a running append holds the record or the pair: nothing changed
    Forbidden,  // this user may not change a file the settling would: nothing changed
    Failed,     // a file call failed; the record stays, so that a later settle tries again
};

// The files of a settled append, as the file system spells them, and what happened.
struct InterruptedAppend {
    char intent[kPathCapacity] = {};
    uint32_t pictures = 0;       // the pictures the interrupted append was adding
    bool madePair = false;       // it had made both files of the pair
    AppendFailure failure;       // Failed: why
};

// Settles the remains of a killed append to the pair dataPath/namesPath: under exclusive
// locks on the record and both files, a pair that holds the whole append keeps it; any other
// is cut back to its lengths before the append, the names it covered put back, and a file the
// append made removed. A record with its prelude alone was killed before the append wrote a
// byte: the files it names as new are removed when they stand empty. Then the record goes.
// Every step can be repeated, so a kill during the
// settling changes nothing of the outcome. Readers call it before they take their own locks;
// an append calls it first. Calls nothing of the desktop.
AppendSettle SettleInterruptedAppend(const char* dataPath, const char* namesPath,
                                     InterruptedAppend* settled);

// The same for the library that libraryPath names (either of its files, or its base): a
// .GPH file is never appended to, so it gives None.
AppendSettle SettleInterruptedAppendOf(const char* libraryPath, InterruptedAppend* settled);

// Whether the pair may be read after that settle: it is whole, as before or after the append.
inline bool PairWholeAfter(AppendSettle settle) {
    return settle == AppendSettle::None || settle == AppendSettle::Undone ||
           settle == AppendSettle::Completed || settle == AppendSettle::Replaced;
}

// One line for a message that says what a settle did (after "DATAPATH: " or on its own):
// "an interrupted append of 2 pictures was undone; the library is as before it", and so on.
// Empty for None.
void DescribeAppendSettle(AppendSettle settle, const InterruptedAppend& settled, char* text,
                          size_t capacity);
