// Delete Current Clip: a library of one picture is removed from disk; a larger one is moved
// aside to backup files X.DA$ and X.NA$, written anew without the current picture, and the
// backups are removed once the new files are on the disk, or moved back when anything fails.
// The files stay locked from the check that they hold the picture on show to the last write.
#include "editing/delete_current_clip.h"

#include <algorithm>
#include <cstring>

#include "common/buffers.h"
#include "common/library_state.h"
#include "common/picture_records.h"
#include "common/program.h"
#include "core/file_exists.h"
#include "core/interrupted_delete.h"
#include "core/is_bilingual_library.h"
#include "core/library_formats.h"
#include "core/path_rules.h"
#include "core/read_whole.h"
#include "editing/bilingual_refusal.h"
#include "editing/hold_shown_library.h"
#include "editing/lesson_plan_refusal.h"
#include "editing/message_text.h"
#include "library/load_library_command.h"
#include "library/picture_library.h"
#include "library/settle_interrupted_append.h"
#include "library/settle_interrupted_delete.h"
#include "platform/dos.h"

namespace {

const char* const kDeleteQuestion =
    "The current picture will be permanently erased.\nAre you sure you want to delete it?";
const char* const kDeleted = "Picture Deleted";
const char* const kNotDeleted = "Unable to delete picture.\nAn error has occurred!";
const char* const kAction = "delete the picture";

// One file of the library while it is rewritten.
struct RewrittenFile {
    uint32_t recordSize = 0;
    char path[kPathCapacity] = {};    // the file, its name spelled as the file system stores it
    char backup[kPathCapacity] = {};  // the same path with '$' for its last character
    int32_t backupLength = -1;
    DosStream* backupStream = nullptr;  // the backup, read
    DosStream* newStream = nullptr;     // the file written in its place
    bool movedAside = false;            // a file stands at the backup path
    bool created = false;               // a new file stands at path
};

void Repaint(HWND window) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

void ShowDeleteRefusal(HWND window) {
    ShowLessonPlanRefusal(window,
                          "Sorry... Deleting a picture can only be done after loading an "
                          "\"Old Printshop\" format .DAT graphics library.",
                          "let you remove unwanted images from");
}

void ShowMessage(HWND window, const char* text, UINT icon) {
    MessageBox(window, text, kDefaultCaption, icon | MB_OK);
}

void ShowUnnamedRefusal(HWND window) {
    char text[kEditMessageSize] = {};
    AppendToMessage(text, sizeof text,
                    "Unable to delete picture.\n%s holds no name record for it, so the library "
                    "is left as it was.",
                    gLibrary.namesPath);
    ShowMessage(window, text, MB_ICONHAND);
}

// The rewritten file takes the name the old one had on disk, letter case included, and the
// backup is named after it. False when the file is gone.
bool Locate(const char* libraryPath, uint32_t recordSize, RewrittenFile& file) {
    char storedName[kDosNameCapacity];
    if (FileExists(libraryPath, storedName) == 0 ||
        !BuildPath(file.path, kPathCapacity, libraryPath, PathFolderLength(libraryPath),
                   storedName)) {
        return false;
    }
    file.recordSize = recordSize;
    return BuildBackupPath(file.backup, kPathCapacity, file.path);
}

bool CloseStream(DosStream*& stream) {
    if (stream == nullptr) return true;
    const bool closed = StreamClose(stream) == 0;
    stream = nullptr;
    return closed;
}

// A rename never replaces a file, so a backup path already in use stops the delete here.
bool MoveAside(RewrittenFile& file) {
    if (DosRename(file.path, file.backup) != 0) return false;
    file.movedAside = true;
    file.backupStream = StreamOpen(file.backup, "rb");
    file.backupLength = DosFileLengthByPath(file.backup);
    return file.backupStream != nullptr && file.backupLength >= 0;
}

// Whether the file open on stream is still the one path names.
bool StillNamed(DosStream* stream, const char* path) {
    DosFileIdentity locked;
    DosFileIdentity named;
    return DosIdentifyStream(stream, &locked) && DosIdentifyFile(path, &named) &&
           locked == named;
}

// The new file is held as the old one is, and takes the old one's mode before it holds
// anything, so a private library never stands readable by others. Another program's save
// may make, lock and remove a file under the library's name before the lock here is had:
// a file no longer named is none of the library's, and the delete stops.
bool CreateNew(RewrittenFile& file) {
    file.newStream = StreamOpen(file.path, "wb");
    file.created = file.newStream != nullptr;
    if (!file.created || StreamLock(file.newStream, kDosLockExclusive) != 0) return false;
    if (!StillNamed(file.newStream, file.path)) {
        file.created = false;  // what stands at path now, if anything, is not this file
        return false;
    }
    return StreamCopyMode(file.newStream, file.backup) == 0;
}

// A read the host cuts short is carried on; only the end of the backup or a failure stops it.
bool ReadRecord(void* buffer, uint32_t size, DosStream* stream) {
    return ReadWhole(stream, buffer, size) == static_cast<int32_t>(size);
}

bool WriteWhole(const void* buffer, uint32_t size, DosStream* stream) {
    return StreamWrite(buffer, 1, size, stream) == size;
}

// What follows the library's named records (pictures the names file does not count, a
// partial name record) is carried over unchanged.
bool CopyRest(RewrittenFile& file) {
    const uint32_t named = file.recordSize * gLibrary.pictureCount;
    uint32_t rest = static_cast<uint32_t>(file.backupLength) > named
                        ? static_cast<uint32_t>(file.backupLength) - named
                        : 0;
    while (rest > 0) {
        const uint32_t chunk = std::min<uint32_t>(rest, kRawPictureBufferSize);
        if (!ReadRecord(gRawPicture, chunk, file.backupStream) ||
            !WriteWhole(gRawPicture, chunk, file.newStream)) {
            return false;
        }
        rest -= chunk;
    }
    return true;
}

// Every record but the current picture's, in order. The name records are the bytes on
// disk, trailing blanks included, not the names table.
bool CopyAllButCurrent(RewrittenFile& data, RewrittenFile& names) {
    BYTE* name = reinterpret_cast<BYTE*>(gSharedText);
    for (uint32_t i = 0; i < gLibrary.pictureCount; ++i) {
        // Both backups are read at every index, the skipped one included, so they stay in
        // step; a backup shorter than the library needs ends the copy as a failure.
        if (!ReadRecord(gRawPicture, kSmallPictureSize, data.backupStream) ||
            !ReadRecord(name, kNameRecordSize, names.backupStream)) {
            return false;
        }
        if (i == gLibrary.currentIndex) continue;
        if (!WriteWhole(gRawPicture, kSmallPictureSize, data.newStream) ||
            !WriteWhole(name, kNameRecordSize, names.newStream)) {
            return false;
        }
    }
    return CopyRest(data) && CopyRest(names);
}

// The folders that hold the library's files, once their entries changed: a rename, create or
// remove is on the disk only then.
bool SyncFolders(const RewrittenFile& data, const RewrittenFile& names) {
    const bool dataSynced = DosSyncFolder(data.path) == 0;
    return DosSyncFolder(names.path) == 0 && dataSynced;
}

// The new files count as written only once they and their names are on the disk, before any
// backup goes.
bool FinishNewFiles(RewrittenFile& data, RewrittenFile& names) {
    const bool synced = StreamSync(names.newStream) == 0 && StreamSync(data.newStream) == 0;
    const bool namesClosed = CloseStream(names.newStream);
    const bool dataClosed = CloseStream(data.newStream);
    // The backups were only read: closing them cannot lose anything.
    CloseStream(names.backupStream);
    CloseStream(data.backupStream);
    return synced && namesClosed && dataClosed && SyncFolders(data, names);
}

void RemoveNew(RewrittenFile& file) {
    CloseStream(file.newStream);
    CloseStream(file.backupStream);
    if (file.created && DosRemove(file.path) == 0) file.created = false;
}

// The backup takes its own name again. A new file that could not be removed keeps the name
// taken, as a rename never replaces: the backup then stays.
void MoveBack(RewrittenFile& file) {
    if (file.movedAside && !file.created && DosRename(file.backup, file.path) == 0) {
        file.movedAside = false;
    }
}

// Both new files go before either backup takes its name back, and while one of them stands
// (its removal failed) both backups stay: one backup beside a new file and a restored one
// would look like a finished delete whose other backup was already removed.
void PutBack(RewrittenFile& data, RewrittenFile& names) {
    RemoveNew(names);
    RemoveNew(data);
    if (names.created || data.created) return;
    MoveBack(names);
    MoveBack(data);
}

void RemoveBackup(RewrittenFile& file) {
    if (DosRemove(file.backup) == 0) file.movedAside = false;
}

// After a failure before anything was copied, the library stays loaded as it was: its
// picture-data file open again at the record after the current picture, where the next
// step reads.
void ReopenDataFile() {
    gLibrary.dataFile = DosOpen(gLibrary.dataPath, kDosReadOnly);
    const int32_t next =
        static_cast<int32_t>(PictureRecordOffset(kEditableLibraryFormat, gLibrary.nextIndex));
    if (gLibrary.dataFile == -1 || DosSeek(gLibrary.dataFile, next, kSeekSet) != next) {
        CloseLibrary();
    }
}

// The library read afresh from its files and shown from its first picture; when it does not
// open, its own message has been shown and the splash picture is painted.
void ReopenLibrary(HWND window) {
    CloseLibrary();
    char path[kPathCapacity];
    std::memcpy(path, gLibrary.dataPath, kPathCapacity);
    if (OpenPictureLibrary(path) != 0) {
        Repaint(window);
        return;
    }
    ShowOpenedLibrary(window);
}

// The failure message, with where the pictures and their names are when a backup could not
// be moved back.
void ShowNotDeleted(HWND window, const RewrittenFile& data, const RewrittenFile& names) {
    char text[kEditMessageSize] = {};
    AppendToMessage(text, sizeof text, "%s", kNotDeleted);
    if (data.movedAside || names.movedAside) {
        AppendToMessage(text, sizeof text, "%s",
                        "\n\nThe library's files could not be put back under their own names.");
    }
    if (data.movedAside) {
        AppendToMessage(text, sizeof text, "\nIts pictures are now in %s.", data.backup);
    }
    if (names.movedAside) {
        AppendToMessage(text, sizeof text, "\nTheir names are now in %s.", names.backup);
    }
    ShowMessage(window, text, MB_ICONHAND);
}

void ShowDeleted(HWND window, const RewrittenFile& data, const RewrittenFile& names,
                 bool synced) {
    if (!data.movedAside && !names.movedAside && synced) {
        ShowMessage(window, kDeleted, MB_ICONINFORMATION);
        return;
    }
    char text[kEditMessageSize] = {};
    AppendToMessage(text, sizeof text, "%s", kDeleted);
    const char* const left = "\n\nThe backup file %s could not be removed. Remove it before "
                             "deleting another picture.";
    if (names.movedAside) {
        // The data backup then stays too, kept beside it.
        AppendToMessage(text, sizeof text, "\n\nThe backup files %s and ", names.backup);
        AppendToMessage(text, sizeof text,
                        "%s could not be removed. Remove them before deleting another "
                        "picture.",
                        data.backup);
    } else if (data.movedAside) {
        AppendToMessage(text, sizeof text, left, data.backup);
    }
    if (!synced) {
        AppendToMessage(text, sizeof text,
                        "\n\nThe removal of the backup files beside %s may not be on the disk "
                        "yet.",
                        gLibrary.dataPath);
    }
    ShowMessage(window, text, MB_ICONHAND);
}

// A library of one picture goes altogether, where its links lead; the links stay. The
// picture-data file goes first: should it stay, the library is still whole.
void DeleteWholeLibrary(HWND window, HeldLibrary& held) {
    char data[kPathCapacity];
    char names[kPathCapacity];
    const bool located = DosResolveLinks(gLibrary.dataPath, data, sizeof data) &&
                         DosResolveLinks(gLibrary.namesPath, names, sizeof names);
    CloseLibrary();
    if (!located || DosRemove(data) != 0) {
        ReleaseLibrary(held);
        ReopenLibrary(window);
        ShowMessage(window, kNotDeleted, MB_ICONHAND);
        return;
    }
    const bool namesRemoved = DosRemove(names) == 0;
    const bool synced = DosSyncFolder(data) == 0 && DosSyncFolder(names) == 0;
    ReleaseLibrary(held);
    Repaint(window);
    if (namesRemoved && synced) {
        ShowMessage(window, kDeleted, MB_ICONINFORMATION);
        return;
    }
    char text[kEditMessageSize] = {};
    AppendToMessage(text, sizeof text, "%s", kDeleted);
    if (!namesRemoved) {
        AppendToMessage(text, sizeof text, "\n\nIts names file %s could not be removed.",
                        gLibrary.namesPath);
    } else {
        AppendToMessage(text, sizeof text, "\n\nThe removal of %s may not be on the disk yet.",
                        gLibrary.dataPath);
    }
    ShowMessage(window, text, MB_ICONHAND);
}

// A library whose data file holds more than its one named picture keeps the rest.
bool OnlyPicture() {
    const int32_t dataLength = DosFileLength(gLibrary.dataFile);
    return gLibrary.pictureCount == 1 && dataLength >= 0 &&
           dataLength <= static_cast<int32_t>(kSmallPictureSize);
}

// The rewrite happens where the files live, at the end of their links, so the backups and
// the new files stand beside them and a link stays a link.
bool LocateWhereTheyLive(RewrittenFile& data, RewrittenFile& names) {
    char dataTarget[kPathCapacity];
    char namesTarget[kPathCapacity];
    return DosResolveLinks(gLibrary.dataPath, dataTarget, sizeof dataTarget) &&
           DosResolveLinks(gLibrary.namesPath, namesTarget, sizeof namesTarget) &&
           Locate(dataTarget, kSmallPictureSize, data) &&
           Locate(namesTarget, kNameRecordSize, names);
}

void RewriteLibrary(HWND window, HeldLibrary& held) {
    RewrittenFile data;
    RewrittenFile names;
    if (!LocateWhereTheyLive(data, names)) {
        // Nothing was touched; the data file is still open where the next step reads.
        ReleaseLibrary(held);
        Repaint(window);
        ShowNotDeleted(window, data, names);
        return;
    }

    DosClose(gLibrary.dataFile);
    gLibrary.dataFile = -1;
    const bool prepared =
        MoveAside(data) && MoveAside(names) && CreateNew(data) && CreateNew(names);
    const bool rewritten =
        prepared && CopyAllButCurrent(data, names) && FinishNewFiles(data, names);
    if (rewritten) {
        // The data backup goes only after the names backup: one left alone beside the new
        // pair is then always the data backup of a finished delete.
        RemoveBackup(names);
        if (!names.movedAside) RemoveBackup(data);
        const bool synced = SyncFolders(data, names);
        ReleaseLibrary(held);
        ReopenLibrary(window);
        ShowDeleted(window, data, names, synced);
        return;
    }

    PutBack(data, names);
    SyncFolders(data, names);  // the failure is told whatever this gives
    ReleaseLibrary(held);
    if (data.movedAside || names.movedAside) {
        // The library is not whole under its own names; the message says where it is.
        CloseLibrary();
        Repaint(window);
    } else if (!prepared) {
        ReopenDataFile();
        Repaint(window);
    } else {
        ReopenLibrary(window);
    }
    ShowNotDeleted(window, data, names);
}

}  // namespace

int16_t DeleteCurrentClip(HWND window) {
    // After a failed open, format may still hold the format derived from the extension.
    if (gLibrary.loaded != 1 || !IsEditedInPlace(gLibrary.format)) {
        ShowDeleteRefusal(window);
        return 0;
    }
    if (IsBilingualLibrary(gLibrary.dataPath) == 1) {
        ShowBilingualRefusal(window);
        return 0;
    }
    // The backups of an earlier, interrupted delete would stand in this one's way.
    InterruptedDelete files;
    const DeleteRecovery recovery = SettleInterruptedDelete(window, gLibrary.dataPath, &files);
    if (recovery == DeleteRecovery::Finished || recovery == DeleteRecovery::Undone) {
        // The library's files are those the earlier delete left, settled, not the ones on
        // show: they are shown afresh, and this delete stops with the recovery's message.
        ReopenLibrary(window);
        return 0;
    }
    if (recovery == DeleteRecovery::Stray) {
        ShowBackupsRefusal(window, kAction, DeleteBackups::Stray, files);
        return 0;
    }
    // Nothing changed: the library stays loaded as it is.
    if (recovery == DeleteRecovery::Undecided || recovery == DeleteRecovery::Busy ||
        recovery == DeleteRecovery::Forbidden) {
        return 0;
    }
    if (recovery == DeleteRecovery::Failed) {
        CloseLibrary();
        Repaint(window);
        return 0;
    }
    // What a killed append left is undone or kept, and said, before the picture is looked
    // at: a delete never copies half an append's records. Remains that cannot be settled
    // (an append still running, files this user may not change) stop it.
    if (!PairWholeAfter(SettleInterruptedAppendShown(window, gLibrary.dataPath))) return 0;
    // A names file shorter than one record names no picture to delete.
    if (gLibrary.currentIndex >= gLibrary.pictureCount) {
        ShowUnnamedRefusal(window);
        return 0;
    }
    // Refused before the question, so the user is not asked about a delete that cannot be:
    // files the user may not change, or files another program replaced since loading (its
    // delete, settled by another load, among them).
    HeldLibrary early = CheckEditRights(true);
    if (early.refusal == HoldRefusal::None) early = CheckLoadedFiles();
    if (early.refusal != HoldRefusal::None) {
        ShowHoldRefusal(window, kAction, early);
        return 0;
    }
    if (MessageBox(window, kDeleteQuestion, kDefaultCaption, MB_YESNO | MB_ICONQUESTION) !=
        IDYES) {
        return 0;
    }
    // The picture deleted is the one on screen, or none: the files stay held to the last write.
    HeldLibrary held = HoldShownLibrary(true);
    if (held.refusal != HoldRefusal::None) {
        ShowHoldRefusal(window, kAction, held);
        return 0;
    }
    if (OnlyPicture()) {
        DeleteWholeLibrary(window, held);
    } else {
        RewriteLibrary(window, held);
    }
    return 0;
}
