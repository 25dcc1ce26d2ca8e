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
