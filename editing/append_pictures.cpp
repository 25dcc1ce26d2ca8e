// Appending picture and name records to a .DAT/.NAM pair under an exclusive lock: the pair is
// evened first, the pictures go in before their names, and a failure cuts both files back.
#include "editing/append_pictures.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "common/names_table.h"
#include "common/picture_records.h"
#include "library/interrupted_delete.h"
#include "platform/dos.h"

namespace {

constexpr uint8_t kWhitePicture[kSmallPictureSize] = {};  // a clear bit is a white pixel
constexpr uint8_t kEmptyName[kNameRecordSize] = {};

// What the pair holds and what evening it needs; lengths in bytes, counts in records.
struct EvenPlan {
    uint32_t pictureFill = 0;  // bytes that complete a partial last picture
    uint32_t nameFill = 0;     // bytes that complete a partial last name of a picture
    uint32_t strayNames = 0;   // bytes after the last whole name that name no picture
    uint32_t whitePictures = 0;
    uint32_t emptyNames = 0;
    int64_t namesLengthAfter = 0;
};

// The pictures stand first: a partial picture is completed, and so is a partial name when a
// picture stands for it; stray name bytes beyond every picture name nothing and give way to
// the records appended (they are put back when the append fails).
EvenPlan PlanEvening(int32_t dataLength, int32_t namesLength, uint32_t count) {
    EvenPlan plan;
    const int64_t pictures = (int64_t{dataLength} + kSmallPictureSize - 1) / kSmallPictureSize;
    plan.pictureFill = static_cast<uint32_t>(pictures * kSmallPictureSize - dataLength);
    int64_t names = namesLength / kNameRecordSize;
    const uint32_t partialName = static_cast<uint32_t>(namesLength % kNameRecordSize);
    if (partialName != 0 && pictures > names) {
        plan.nameFill = kNameRecordSize - partialName;
        ++names;
    } else {
        plan.strayNames = partialName;
    }
    plan.emptyNames = static_cast<uint32_t>(std::max<int64_t>(pictures - names, 0));
    plan.whitePictures = static_cast<uint32_t>(std::max<int64_t>(names - pictures, 0));
    plan.namesLengthAfter = (std::max(pictures, names) + count) * int64_t{kNameRecordSize};
    return plan;
}

// A file missing before the command counts as empty.
int32_t LengthOrNothing(const char* path) { return std::max(DosFileLengthByPath(path), 0); }

AppendResult Refusal(AppendRefusal why, const char* file) {
    AppendResult result;
    result.outcome = AppendOutcome::Refused;
    result.refusal = why;
    result.file = file;
    return result;
}

// An existing file must be writable; a missing one must be creatable in its folder.
AppendRefusal RightsRefusal(const char* path) {
    if (DosIsOrdinaryFile(path)) {
        return DosMayWriteFile(path) ? AppendRefusal::None : AppendRefusal::FileNotWritable;
    }
    return DosMayChangeFolder(path) ? AppendRefusal::None : AppendRefusal::FolderNotWritable;
}

bool Overfills(int32_t dataLength, int32_t namesLength, uint32_t count) {
    return PlanEvening(dataLength, namesLength, count).namesLengthAfter > kMaxNamesFileLength;
}

// One file of the pair while the append holds it.
struct Target {
    const char* path;
    bool existed = false;
    bool created = false;  // this call made it: it was missing and is empty once locked
    DosFileIdentity identity;  // the file locked
    DosStream* stream = nullptr;
    int32_t lengthBefore = 0;
    bool touched = false;  // a write reached for it, so a failure must cut it back
};

// Opens the file without truncating it (creating it when missing) for reading and writing
// where it exists, and takes its exclusive lock on the file its path names at that moment.
AppendRefusal OpenAndLock(Target& target) {
    target.existed = DosIsOrdinaryFile(target.path);
    target.stream = StreamOpen(target.path, target.existed ? "rb+" : "ab");
    if (target.stream == nullptr) return AppendRefusal::None;  // a failure, not a refusal
    if (StreamLock(target.stream, kDosLockExclusive) != 0) return AppendRefusal::Busy;
    DosFileIdentity named;
    if (!DosIdentifyStream(target.stream, &target.identity) ||
        !DosIdentifyFile(target.path, &named) || !(target.identity == named)) {
        return AppendRefusal::Changed;
    }
    target.lengthBefore = StreamLength(target.stream);
    target.created = !target.existed && target.lengthBefore == 0;
    return AppendRefusal::None;
}

// Removes a file this call created while its path still names it, so that it is never one
// another program put there since.
bool RemoveCreated(const Target& target) {
    DosFileIdentity named;
    return DosIdentifyFile(target.path, &named) && named == target.identity &&
           DosRemove(target.path) == 0;
}

// Closes the file, removing it first when this call created it and the caller asks.
void Release(Target& target, bool removeIfCreated) {
    if (target.stream == nullptr) return;
    if (removeIfCreated && target.created) RemoveCreated(target);
    StreamClose(target.stream);
    target.stream = nullptr;
}

// A delete's backup beside the pair: the delete is rewriting it now (its new files may be
// the ones locked here) or was killed, and the files are its to finish or undo.
bool DeleteBackupStands(const char* dataPath, AppendResult& result) {
    return InterruptedDeleteStands(dataPath, result.deleteBackup, sizeof result.deleteBackup);
}

bool WriteRepeated(DosStream* stream, const uint8_t* record, uint32_t size, uint32_t times) {
    for (uint32_t i = 0; i < times; ++i) {
        if (StreamWrite(record, 1, size, stream) != size) return false;
    }
    return true;
}

bool WriteRecords(DosStream* stream, const uint8_t* records, uint32_t size, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (StreamWrite(records + static_cast<size_t>(i) * size, 1, size, stream) != size) {
            return false;
        }
    }
    return true;
}

bool WritePictures(Target& data, const EvenPlan& plan, const uint8_t* pictures, uint32_t count) {
    data.touched = true;
    return StreamSeek(data.stream, 0, kSeekEnd) == 0 &&
           WriteRepeated(data.stream, kWhitePicture, plan.pictureFill, plan.pictureFill ? 1 : 0) &&
           WriteRepeated(data.stream, kWhitePicture, kSmallPictureSize, plan.whitePictures) &&
           WriteRecords(data.stream, pictures, kSmallPictureSize, count) &&
           StreamSync(data.stream) == 0;
}

bool WriteNames(Target& names, const EvenPlan& plan, const uint8_t* records, uint32_t count) {
    names.touched = true;
    const int32_t start = names.lengthBefore - static_cast<int32_t>(plan.strayNames);
    return StreamSeek(names.stream, start, kSeekSet) == 0 &&
           WriteRepeated(names.stream, kEmptyName, plan.nameFill, plan.nameFill ? 1 : 0) &&
           WriteRepeated(names.stream, kEmptyName, kNameRecordSize, plan.emptyNames) &&
           WriteRecords(names.stream, records, kNameRecordSize, count) &&
           StreamSync(names.stream) == 0;
}

// The stray name bytes that the records appended will cover, read before they are.
bool SaveStrayNames(Target& names, uint32_t strayCount, uint8_t* stray) {
    if (strayCount == 0) return true;
    return StreamSeek(names.stream, names.lengthBefore - static_cast<int32_t>(strayCount),
                      kSeekSet) == 0 &&
           StreamRead(stray, 1, strayCount, names.stream) == strayCount;
}

// Back to the length before the command, with the stray name bytes where they stood; a file
// this call created goes altogether, so a failed save to a new pair leaves nothing.
bool CutBack(const Target& target, const uint8_t* stray, uint32_t strayCount) {
    if (target.created) return RemoveCreated(target);
    if (!target.touched) return true;
    if (DosTruncate(target.path, target.lengthBefore - static_cast<int32_t>(strayCount)) != 0) {
        return false;
    }
    if (strayCount == 0) return true;
    DosStream* restore = StreamOpen(target.path, "ab");
    const bool written = StreamWrite(stray, 1, strayCount, restore) == strayCount;
    return StreamClose(restore) == 0 && written;
}

// A new file's name is on storage only once its folder is.
bool SyncNewEntries(const Target& data, const Target& names) {
    return (data.existed || DosSyncFolder(data.path) == 0) &&
           (names.existed || DosSyncFolder(names.path) == 0);
}

}  // namespace

bool WasEvened(const AppendResult& result) {
    return result.pictureCompleted || result.nameCompleted || result.emptyNames != 0 ||
           result.whitePictures != 0 || result.strayNameBytes != 0;
}

AppendResult CheckAppendTargets(const char* dataPath, const char* namesPath, uint32_t count) {
    for (const char* path : {dataPath, namesPath}) {
        const AppendRefusal refusal = RightsRefusal(path);
        if (refusal != AppendRefusal::None) return Refusal(refusal, path);
    }
    if (Overfills(LengthOrNothing(dataPath), LengthOrNothing(namesPath), count)) {
        return Refusal(AppendRefusal::Full, namesPath);
    }
    AppendResult result = Refusal(AppendRefusal::Busy, dataPath);
    if (DeleteBackupStands(dataPath, result)) return result;
    result = AppendResult{};
    result.outcome = AppendOutcome::Appended;
    return result;
}

AppendResult AppendPictures(const char* dataPath, const char* namesPath, const uint8_t* pictures,
                            const uint8_t* names, uint32_t count) {
    AppendResult result = CheckAppendTargets(dataPath, namesPath, count);
    if (result.outcome == AppendOutcome::Refused) return result;
    result = AppendResult{};
    Target data{dataPath};
    Target nameFile{namesPath};
    AppendRefusal refusal = OpenAndLock(data);
    if (data.stream == nullptr) return result;
    if (refusal != AppendRefusal::None) {
        Release(data, false);
        return Refusal(refusal, dataPath);
    }
    refusal = OpenAndLock(nameFile);
    const bool namesOpened = nameFile.stream != nullptr;
    if (!namesOpened || refusal != AppendRefusal::None) {
        Release(nameFile, false);
        Release(data, true);
        return namesOpened ? Refusal(refusal, namesPath) : result;
    }
    // Looked at again under the locks: a delete moves the pair aside before it creates and
    // locks its new files, so this save may hold those. What this save created stays, empty:
    // the delete may have it open already, and writes or removes it itself.
    AppendResult busy = Refusal(AppendRefusal::Busy, dataPath);
    if (DeleteBackupStands(dataPath, busy)) {
        Release(nameFile, false);
        Release(data, false);
        return busy;
    }
    const EvenPlan plan = PlanEvening(data.lengthBefore, nameFile.lengthBefore, count);
    const bool lengthsKnown = data.lengthBefore >= 0 && nameFile.lengthBefore >= 0;
    if (!lengthsKnown || plan.namesLengthAfter > kMaxNamesFileLength) {
        Release(nameFile, true);
        Release(data, true);
        return lengthsKnown ? Refusal(AppendRefusal::Full, namesPath) : result;
    }
    result.pictureCompleted = plan.pictureFill != 0;
    result.nameCompleted = plan.nameFill != 0;
    result.emptyNames = plan.emptyNames;
    result.whitePictures = plan.whitePictures;
    result.strayNameBytes = plan.strayNames;
    uint8_t stray[kNameRecordSize] = {};
    // The pictures reach storage before their names, so a names file never runs ahead.
    bool done = SaveStrayNames(nameFile, plan.strayNames, stray) &&
                WritePictures(data, plan, pictures, count) &&
                WriteNames(nameFile, plan, names, count) && SyncNewEntries(data, nameFile);
    // Cut back while the locks still keep every other writer out.
    if (!done) {
        result.namesCutBack = CutBack(nameFile, stray, plan.strayNames);
        result.dataCutBack = CutBack(data, stray, 0);
    }
    const bool namesClosed = StreamClose(nameFile.stream) == 0;
    const bool dataClosed = StreamClose(data.stream) == 0;
    if (done && !(namesClosed && dataClosed)) {
        done = false;
        result.namesCutBack = CutBack(nameFile, stray, plan.strayNames);
        result.dataCutBack = CutBack(data, stray, 0);
    }
    result.outcome = done ? AppendOutcome::Appended : AppendOutcome::Failed;
    return result;
}
