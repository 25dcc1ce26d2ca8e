// Appending pictures with their names to an "Old PrintShop" .DAT/.NAM pair, made when new, or
// making a new .POG/.PNM or .SHP/.SDR pair of them, so that the pair ends in step whatever it
// held and whatever fails: no window is involved.
#pragma once

#include <cstdint>

#include "common/path_capacity.h"
#include "core/interrupted_append.h"
#include "core/interrupted_delete.h"

enum class AppendOutcome {
    Appended,  // every record is in both files, on storage
    Refused,   // nothing was changed, for the reason given
    Failed,    // a file call failed; both files were cut back to their lengths, a file this
               // call created removed (or say not)
};

enum class AppendRefusal {
    None,
    FileNotWritable,    // the user may not write the file named
    FolderNotWritable,  // the user may not create the file named in its folder
    Busy,               // another program holds the file named; its lock was not had, or
                        // a delete of the pair is running or was interrupted (deleteBackup)
    Changed,            // the file named was replaced while it was being locked
    Full,               // the names file named would grow too long to open as a library
    Exists,             // a new pair was asked for and the file named stands already
    Interrupted,        // a killed append's remains could not be settled (settle says why)
};

// What an append may go to: any pair (made when new), or only a pair it makes itself.
enum class AppendTarget { AnyPair, NewPair };

struct AppendResult {
    AppendOutcome outcome = AppendOutcome::Failed;
    AppendRefusal refusal = AppendRefusal::None;
    // The refused file: dataPath or namesPath as passed in, so valid as long as they are.
    const char* file = nullptr;
    // Busy: the backup a delete of the pair left beside it (X.DA$ or X.NA$, as the file
    // system spells it); empty otherwise. Then what the files under backup names are (a
    // delete running, one cut short for a load to settle, or strays no delete left), and
    // those files, as ClassifyDeleteBackups found them once this call held none of the pair.
    char deleteBackup[kPathCapacity] = {};
    DeleteBackups deleteBackups = DeleteBackups::None;
    InterruptedDelete deleteFiles;
    // How the pair was evened before the new records went in.
    bool pictureCompleted = false;  // a partial last picture record got its missing bytes
    bool nameCompleted = false;     // a partial last name record of a picture got its bytes
    uint32_t emptyNames = 0;        // names added for pictures that had none
    uint32_t whitePictures = 0;     // white pictures added for names that had none
    uint32_t strayNameBytes = 0;    // bytes after the last name that named no picture, replaced
    // After a failure: whether each file is back at its length before the command (or, made
    // by this call, gone again), and why the failing call failed. A file not cut back is cut
    // back by the next settle of the pair: the intent record stays for it.
    bool dataCutBack = true;
    bool namesCutBack = true;
    AppendFailure failure;
    // The remains of an earlier, killed append, settled before this one began (or not:
    // refusal Interrupted).
    AppendSettle settle = AppendSettle::None;
    InterruptedAppend settled;
};

// Whether the pair had to be evened before the append.
bool WasEvened(const AppendResult& result);

// The checks AppendPictures makes before it changes anything, for a caller that wants to
// refuse before it asks the user: rights on both files (or on their folder for a new one) and
// on the folder of the intent record, room in the names file (a killed append's remains left
// out), and no delete's backup beside the pair. Changes nothing; outcome Appended when the
// append may go on.
AppendResult CheckAppendTargets(const char* dataPath, const char* namesPath, uint32_t count);

// Appends count pictures (kSmallPictureSize bytes each, back to back) to dataPath and count
// name records (kNameRecordSize bytes each) to namesPath, creating either file when missing
// (with NewPair, refusing a pair of which either file stands). First settles what a killed
// append left. Holds the exclusive lock on both files throughout and refuses, once it holds
// them, a pair that a delete is rewriting or left half rewritten. Evens the pair first (empty
// names for unnamed pictures, white pictures for names without one, a partial last record
// completed). Before it makes a missing file, the first part of its intent record, naming
// the files it makes, stands synced beside the pair, and the whole record before the first
// byte; the pictures go first, then the names, files and folders are synced, and only then
// is the record removed, so that a kill at any call leaves the pair as before or as after
// once settled. A dataPath of .POG or .SHP makes a new pair only (as NewPair): the data file
// gets its format's header and each picture its record's framing, their bytes zero, with the
// intent record of that format. A failure cuts both files back and removes the files this
// call created, so a failed save to a new pair leaves nothing.
AppendResult AppendPictures(const char* dataPath, const char* namesPath, const uint8_t* pictures,
                            const uint8_t* names, uint32_t count,
                            AppendTarget target = AppendTarget::AnyPair);

// ---- A new pair of a folder run, put on storage together with the run's others ----
// The order of its calls keeps a kill or a power cut at any of them from leaving half a pair,
// with one wait for storage for many pairs: PrepareNewPair settles what a killed append left,
// checks as AppendPictures does, writes both files whole with no name at all (so that a kill
// leaves nothing of them) and beside them their intent record, whole and naming both as new,
// without waiting for storage. The run then puts on storage the data of every pair it holds
// (the records with their names, the files' bytes) at once; only then does PlaceNewPair name
// the data file, then the names file, so that no name ever stands for bytes not on storage
// and the record stands on storage before either name: a settle then finds no file of the
// pair (the record goes), the data file alone (it goes again) or both whole (they stay). The
// run syncs the folder, which puts the names on storage, and FinishNewPair removes the record.
struct PendingPair {
    DosFolder* folder = nullptr;  // the pair's folder, open for the run
    char dataPath[kPathCapacity] = {};
    char namesPath[kPathCapacity] = {};
    char intentPath[kPathCapacity] = {};
    DosStream* data = nullptr;    // the files written, without names until placed
    DosStream* names = nullptr;
    DosStream* intent = nullptr;  // the record, held under its lock throughout
    bool placed = false;          // both files have their names
    AppendResult result;          // the outcome so far, and at the end
};

// Whether the pair may be made so: neither file has an entry (a pair standing, an empty file
// a user made or a link goes through AppendPictures, which refuses or takes it as it does).
bool MayPrepareNewPair(const char* dataPath, const char* namesPath);

// Prepares the new pair dataPath/namesPath in folder (the folder both paths lie in) as above
// (the result's file is one of pending's own paths, valid as long as pending is):
// result Appended when it stands ready to be placed, else Refused or Failed (nothing left);
// Refused for no reason (None) when the file system makes no file without a name, before
// anything changed, for AppendPictures to make the pair.
// With checked, the caller made CheckAppendTargets's checks just before, and they are made
// again only when a killed append's remains were settled.
void PrepareNewPair(DosFolder* folder, const char* dataPath, const char* namesPath,
                    const uint8_t* pictures, const uint8_t* names, uint32_t count, bool checked,
                    PendingPair& pending);
// Once the data of the pair is on storage (dataSynced; false drops the files and the record):
// names both files, never over an entry. False, the result saying why, when they were not
// placed; a data file named alone goes again.
bool PlaceNewPair(PendingPair& pending, bool dataSynced);
// Once the folder is synced (synced; false when its sync, or an earlier step, failed, which
// removes files placed): removes the record and releases the files. The result is the
// append's outcome.
void FinishNewPair(PendingPair& pending, bool synced);
