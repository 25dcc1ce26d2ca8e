// Holding the library on show for an edit: rights first, then the exclusive locks, then the
// check that the files still are, and still hold, what the user sees, all before any change.
#include "editing/hold_shown_library.h"

#include <cstring>
#include <initializer_list>

#include "common/buffers.h"
#include "common/library_state.h"
#include "common/names_table.h"
#include "common/picture_records.h"
#include "common/program.h"
#include "core/library_formats.h"
#include "core/name_trimming.h"
#include "core/read_whole.h"
#include "editing/message_text.h"

namespace {

HeldLibrary Refused(HoldRefusal refusal, const char* file) {
    HeldLibrary held;
    held.refusal = refusal;
    held.file = file;
    return held;
}

// The folder that matters is the one the file lives in, at the end of its links.
bool MayReplace(const char* path) {
    char resolved[kPathCapacity];
    return DosResolveLinks(path, resolved, sizeof resolved) && DosMayChangeFolder(resolved);
}

HoldRefusal RightsRefusal(const char* path, bool replacesFiles) {
    if (!DosMayWriteFile(path)) return HoldRefusal::FileNotWritable;
    if (replacesFiles && !MayReplace(path)) return HoldRefusal::FolderNotWritable;
    return HoldRefusal::None;
}

// A file the edit writes is opened for writing (an exclusive lock needs it) and locked
// exclusively; one it only reads is locked shared, which keeps every writer out all the same.
HoldRefusal OpenLocked(const char* path, bool writes, DosStream** stream) {
    *stream = StreamOpen(path, writes ? "rb+" : "rb");
    if (*stream == nullptr) return HoldRefusal::Unreadable;
    const int kind = writes ? kDosLockExclusive : kDosLockShared;
    return StreamLock(*stream, kind) == 0 ? HoldRefusal::None : HoldRefusal::Busy;
}

// The file locked is the one opened when the library was loaded, and the path names it still.
bool IsFileOpened(DosStream* stream, const char* path, const DosFileIdentity& opened) {
    DosFileIdentity locked;
    DosFileIdentity named;
    return DosIdentifyStream(stream, &locked) && DosIdentifyFile(path, &named) &&
           locked == opened && named == opened;
}

// The record at the index on show, read as stepping reads it (what the file lacks is white),
// against the picture on show. -1 when it cannot be read.
int PictureUnchanged(DosStream* data) {
    BYTE record[kSmallPictureSize] = {};
    const uint32_t offset = PicturePixelsOffset(gLibrary.format, gLibrary.currentIndex);
    if (StreamSeek(data, static_cast<int32_t>(offset), kSeekSet) != 0 ||
        ReadWhole(data, record, kSmallPictureSize) < 0) {
        return -1;
    }
    return std::memcmp(record, gRawPicture, kSmallPictureSize) == 0 ? 1 : 0;
}

// The name record at the index on show against the names table's, both trimmed as loading
// trims them (a name typed with trailing blanks shows as it is stored). -1 when unreadable.
int NameUnchanged(DosStream* names) {
    BYTE record[kNameRecordSize] = {};
    BYTE shown[kNameRecordSize];
    const uint32_t offset = NameRecordOffset(gLibrary.currentIndex);
    if (StreamSeek(names, static_cast<int32_t>(offset), kSeekSet) != 0) return -1;
    const int32_t read = ReadWhole(names, record, kNameRecordSize);
    if (read < 0) return -1;
    if (read != static_cast<int32_t>(kNameRecordSize)) return 0;
    std::memcpy(shown, gLibrary.namesTable + offset, kNameRecordSize);
    TrimNameRecord(record);
    TrimNameRecord(shown);
    return std::memcmp(record, shown, kNameRecordSize) == 0 ? 1 : 0;
}

HoldRefusal ContentRefusal(int unchanged) {
    if (unchanged < 0) return HoldRefusal::Unreadable;
    return unchanged == 0 ? HoldRefusal::Changed : HoldRefusal::None;
}

const char* RefusalReason(HoldRefusal refusal) {
    switch (refusal) {
        case HoldRefusal::FileNotWritable:
            return "You may not write to %s, so the library was left as it was.";
        case HoldRefusal::FolderNotWritable:
            return "You may not create, rename or remove files in the folder of %s, so the "
                   "library was left as it was.";
        case HoldRefusal::Busy:
            return "Another program is changing %s. Nothing was changed; try again when it "
                   "ends.";
        case HoldRefusal::Changed:
            return "The library changed on disk after it was loaded: %s no longer holds the "
                   "picture on show as it was read. Nothing was changed; load the library "
                   "again.";
        case HoldRefusal::Unreadable:
        case HoldRefusal::None:
            break;
    }
    return "%s could not be opened or read, so the library was left as it was.";
}

}  // namespace

HeldLibrary CheckEditRights(bool replacesFiles) {
    // A rename writes the names file alone; a rewrite replaces both files.
    if (replacesFiles) {
        const HoldRefusal refusal = RightsRefusal(gLibrary.dataPath, true);
        if (refusal != HoldRefusal::None) return Refused(refusal, gLibrary.dataPath);
    }
    const HoldRefusal refusal = RightsRefusal(gLibrary.namesPath, replacesFiles);
    if (refusal != HoldRefusal::None) return Refused(refusal, gLibrary.namesPath);
    return HeldLibrary{};
}

HeldLibrary CheckLoadedFiles() {
    DosFileIdentity named;
    if (!DosIdentifyFile(gLibrary.dataPath, &named) || !(named == gLibrary.dataIdentity)) {
        return Refused(HoldRefusal::Changed, gLibrary.dataPath);
    }
    if (!DosIdentifyFile(gLibrary.namesPath, &named) || !(named == gLibrary.namesIdentity)) {
        return Refused(HoldRefusal::Changed, gLibrary.namesPath);
    }
    return HeldLibrary{};
}

HeldLibrary HoldShownLibrary(bool replacesFiles) {
    HeldLibrary held = CheckEditRights(replacesFiles);
    if (held.refusal != HoldRefusal::None) return held;
    HoldRefusal refusal = OpenLocked(gLibrary.dataPath, replacesFiles, &held.data);
    held.file = gLibrary.dataPath;
    if (refusal == HoldRefusal::None) {
        refusal = OpenLocked(gLibrary.namesPath, true, &held.names);
        held.file = gLibrary.namesPath;
    }
    if (refusal == HoldRefusal::None) {
        held.file = gLibrary.dataPath;
        refusal = IsFileOpened(held.data, gLibrary.dataPath, gLibrary.dataIdentity)
                      ? ContentRefusal(PictureUnchanged(held.data))
                      : HoldRefusal::Changed;
    }
    if (refusal == HoldRefusal::None) {
        held.file = gLibrary.namesPath;
        refusal = IsFileOpened(held.names, gLibrary.namesPath, gLibrary.namesIdentity)
                      ? ContentRefusal(NameUnchanged(held.names))
                      : HoldRefusal::Changed;
    }
    if (refusal == HoldRefusal::None) {
        held.file = nullptr;
        return held;
    }
    ReleaseLibrary(held);
    held.refusal = refusal;
    return held;
}

void ReleaseLibrary(HeldLibrary& held) {
    // What is still open here was only read: closing it cannot lose anything.
    for (DosStream** stream : {&held.data, &held.names}) {
        if (*stream != nullptr) StreamClose(*stream);
        *stream = nullptr;
    }
}

void ShowHoldRefusal(HWND window, const char* action, const HeldLibrary& held) {
    char text[kEditMessageSize] = {};
    AppendToMessage(text, sizeof text, "Unable to %s.\n", action);
    AppendToMessage(text, sizeof text, RefusalReason(held.refusal), held.file);
    MessageBox(window, text, kDefaultCaption, MB_ICONHAND | MB_OK);
}

void ShowBackupsRefusal(HWND window, const char* action, DeleteBackups backups,
                        const InterruptedDelete& files) {
    char named[2 * kPathCapacity + 8] = {};
    NameStandingBackups(files, named, sizeof named);
    const bool both = files.after.dataBackup && files.after.namesBackup;
    char text[kEditMessageSize] = {};
    AppendToMessage(text, sizeof text, "Unable to %s.\n", action);
    if (backups == DeleteBackups::Stray) {
        AppendToMessage(text, sizeof text,
                        both ? "%s stand beside the library under a delete's backup names but "
                               "are no backups of it. Nothing was changed; move them elsewhere "
                               "to edit the library."
                             : "%s stands beside the library under a delete's backup name but "
                               "is no backup of it. Nothing was changed; move it elsewhere to "
                               "edit the library.",
                        named);
    } else if (backups == DeleteBackups::Interrupted) {
        AppendToMessage(text, sizeof text,
                        "An interrupted delete left %s beside the library. Nothing was "
                        "changed; load the library again to finish or undo that delete.",
                        named);
    } else {
        AppendToMessage(text, sizeof text, "%s",
                        "Another program is changing this library; try again when it ends.");
    }
    MessageBox(window, text, kDefaultCaption, MB_ICONHAND | MB_OK);
}

bool RefusedBesideDeleteBackups(HWND window, const char* action, const char* libraryPath) {
    InterruptedDelete files;
    const DeleteBackups backups = ClassifyDeleteBackups(libraryPath, &files);
    if (backups == DeleteBackups::None) return false;
    ShowBackupsRefusal(window, action, backups, files);
    return true;
}
