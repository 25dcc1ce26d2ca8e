// Appending picture and name records to a small-picture pair under an exclusive lock: the pair
// is evened first, the pictures go in before their names, and a failure cuts both files back.
#include "core/append_pictures.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "common/picture_records.h"
#include "core/interrupted_append.h"
#include "core/interrupted_delete.h"
#include "core/library_formats.h"
#include "core/library_paths.h"
#include "core/path_rules.h"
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

// Opens the file without truncating it (creating it when it was missing before the intent
// record's prelude went in) for reading and writing where it exists, and takes its exclusive
// lock on the file its path names at that moment.
AppendRefusal OpenAndLock(Target& target) {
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
// the ones locked here) or was killed, and the files are its to finish or undo; or files no
// delete of the pair left stand under those names. Either way the append stays out.
bool DeleteBackupStands(const char* dataPath, AppendResult& result) {
    return InterruptedDeleteStands(dataPath, result.deleteBackup, sizeof result.deleteBackup);
}

// Which of those it is, told while this call holds none of the pair's files, as telling
// locks them. Backups gone meanwhile were a delete's that has just ended: the library
// changed under this call, as while a delete runs.
void ClassifyBackups(const char* dataPath, AppendResult& result) {
    result.deleteBackups = ClassifyDeleteBackups(dataPath, &result.deleteFiles);
    if (result.deleteBackups == DeleteBackups::None) {
        result.deleteBackups = DeleteBackups::Running;
    }
}

// The bytes the append adds to a file, from where it starts writing: the evening first, then
// the new records; their hash goes into the intent record.
struct Tail {
    std::vector<uint8_t> bytes;
    uint32_t hash = kAppendHashStart;
};

void AddRepeated(Tail& tail, const uint8_t* record, uint32_t size, uint32_t times) {
    for (uint32_t i = 0; i < times; ++i) tail.bytes.insert(tail.bytes.end(), record, record + size);
}

// What one file gets: the rest of its partial last record and the blank records that even
// the pair (each filled from blank, a record of recordSize bytes), then the count new ones.
Tail RecordTail(const uint8_t* blank, uint32_t recordSize, uint32_t fill, uint32_t blanks,
                const uint8_t* records, uint32_t count) {
    Tail tail;
    AddRepeated(tail, blank, fill, fill ? 1 : 0);
    AddRepeated(tail, blank, recordSize, blanks);
    tail.bytes.insert(tail.bytes.end(), records, records + size_t{count} * recordSize);
    tail.hash = AppendedBytesHash(tail.hash, tail.bytes.data(), tail.bytes.size());
    return tail;
}

// The format the data file's extension names; a path without one is an "Old PrintShop" pair's.
LibraryFormat FormatOfData(const char* dataPath) {
    LibraryFormat format = kEditableLibraryFormat;
    FormatOfLibraryFile(dataPath, &format);
    return format;
}

// A new data file of a framed format: its header, then each picture in its record, the
// framing's bytes zero through the format table's writers.
Tail FramedTail(LibraryFormat format, const uint8_t* pictures, uint32_t count) {
    Tail tail;
    tail.bytes.resize(DataFileHeaderSize(format) + size_t{PictureRecordSize(format)} * count);
    FrameDataFileHeader(format, tail.bytes.data());
    for (uint32_t i = 0; i < count; ++i) {
        FramePictureRecord(format, pictures + size_t{i} * kSmallPictureSize,
                           tail.bytes.data() + PictureRecordOffset(format, i));
    }
    tail.hash = AppendedBytesHash(tail.hash, tail.bytes.data(), tail.bytes.size());
    return tail;
}

bool WriteTail(Target& target, int32_t start, const Tail& tail) {
    target.touched = true;
    return StreamSeek(target.stream, start, kSeekSet) == 0 &&
           StreamWrite(tail.bytes.data(), 1, tail.bytes.size(), target.stream) ==
               tail.bytes.size() &&
           StreamSync(target.stream) == 0;
}

// The stray name bytes that the records appended will cover, read before they are.
bool SaveStrayNames(Target& names, uint32_t strayCount, uint8_t* stray) {
    if (strayCount == 0) return true;
    return StreamSeek(names.stream, names.lengthBefore - static_cast<int32_t>(strayCount),
                      kSeekSet) == 0 &&
           StreamRead(stray, 1, strayCount, names.stream) == strayCount;
}

// Back to the length before the command, with the stray name bytes put back where they stood
// first (in place, so a full disk cannot stop it), and on storage; a file this call created
// goes altogether, so a failed save to a new pair leaves nothing.
bool CutBack(const Target& target, const uint8_t* stray, uint32_t strayCount) {
    if (target.created) return RemoveCreated(target);
    if (!target.touched) return true;
    DosStream* stream = StreamOpen(target.path, "rb+");
    if (stream == nullptr) return false;
    const int32_t start = target.lengthBefore - static_cast<int32_t>(strayCount);
    const bool done = (strayCount == 0 || (StreamSeek(stream, start, kSeekSet) == 0 &&
                                           StreamWrite(stray, 1, strayCount, stream) == strayCount &&
                                           StreamFlush(stream) == 0)) &&
                      DosTruncate(target.path, target.lengthBefore) == 0 &&
                      StreamSync(stream) == 0;
    return StreamClose(stream) == 0 && done;
}

// A new file's name is on storage only once its folder is.
bool SyncNewEntries(const Target& data, const Target& names) {
    return (data.existed || DosSyncFolder(data.path) == 0) &&
           (names.existed || DosSyncFolder(names.path) == 0);
}

// Notes why the call that just failed failed, the first time only; false, for the chain.
bool Noted(bool done, AppendResult& result) {
    if (!done && result.failure.text[0] == '\0') NoteFileFailure(result.failure);
    return done;
}

// Settles what a killed append left before this one looks at the pair: a settle that cannot
// be had refuses the append.
bool SettleFirst(const char* dataPath, const char* namesPath, AppendResult& result) {
    result.settle = SettleInterruptedAppend(dataPath, namesPath, &result.settled);
    return PairWholeAfter(result.settle);
}

AppendIntent IntentOf(const Target& data, const Target& names, const EvenPlan& plan,
                      const Tail& dataTail, const Tail& namesTail, const uint8_t* stray,
                      uint32_t count) {
    AppendIntent intent;
    intent.dataBefore = data.lengthBefore;
    intent.namesBefore = names.lengthBefore;
    intent.dataAfter = data.lengthBefore + static_cast<int32_t>(dataTail.bytes.size());
    intent.namesAfter = static_cast<int32_t>(plan.namesLengthAfter);
    intent.dataCreated = data.created;
    intent.namesCreated = names.created;
    intent.strayCount = plan.strayNames;
    std::memcpy(intent.stray, stray, kNameRecordSize);
    intent.pictures = count;
    intent.dataHash = dataTail.hash;
    intent.namesHash = namesTail.hash;
    intent.dataFile = data.identity;
    intent.namesFile = names.identity;
    return intent;
}

// A file name of the pair, as it stands in its folder.
const char* NameInFolder(const char* path) { return path + PathFolderLength(path); }

// Whether path names an entry of any kind, a link that leads nowhere included.
bool HasEntry(const char* path) {
    DosFindData found{};
    char destination[kPathCapacity];
    return DosFindFirst(path, kDosAttrHidden | kDosAttrSystem | kDosAttrDirectory, &found) == 0 ||
           DosLinkDestination(path, destination, sizeof destination);
}

// A whole new file without a name in folder holding tail: null, the failure noted, when it
// cannot be made or written.
DosStream* UnnamedFile(DosFolder* folder, const Tail& tail, AppendResult& result) {
    DosStream* stream = StreamCreateUnnamedIn(folder);
    if (stream == nullptr) return nullptr;
    if (StreamWrite(tail.bytes.data(), 1, tail.bytes.size(), stream) == tail.bytes.size()) {
        return stream;
    }
    Noted(false, result);
    StreamClose(stream);
    return nullptr;
}

// What the record of a new pair holds: both files made, from nothing to their tails.
AppendIntent NewPairIntent(const Tail& dataTail, const Tail& namesTail, uint32_t count,
                           const DosFileIdentity& data, const DosFileIdentity& names) {
    AppendIntent intent;
    intent.dataAfter = static_cast<int32_t>(dataTail.bytes.size());
    intent.namesAfter = static_cast<int32_t>(namesTail.bytes.size());
    intent.dataCreated = true;
    intent.namesCreated = true;
    intent.pictures = count;
    intent.dataHash = dataTail.hash;
    intent.namesHash = namesTail.hash;
    intent.dataFile = data;
    intent.namesFile = names;
    return intent;
}

// Closes a stream held by a pending pair (a file without a name goes with it).
void CloseHeld(DosStream*& stream) {
    if (stream != nullptr) StreamClose(stream);
    stream = nullptr;
}

// Removes a file of the pair named here while its name still reaches that file.
bool RemovePlaced(DosFolder* folder, const char* path, DosStream* stream) {
    DosFileIdentity held;
    DosFileIdentity named;
    return DosIdentifyStream(stream, &held) && DosIdentifyFile(path, &named) && held == named &&
           DosRemoveIn(folder, NameInFolder(path)) == 0;
}

// Gives up the pending pair: its files go (removed when placed), then its record.
void DropPending(PendingPair& pending) {
    if (pending.placed) {
        pending.result.namesCutBack =
            RemovePlaced(pending.folder, pending.namesPath, pending.names);
        pending.result.dataCutBack = RemovePlaced(pending.folder, pending.dataPath, pending.data);
        pending.placed = false;
    }
    CloseHeld(pending.names);
    CloseHeld(pending.data);
    if (pending.intent == nullptr) return;
    // A record left where a placed file could not be removed lets the next settle do it.
    if (pending.result.namesCutBack && pending.result.dataCutBack) {
        RemoveAppendIntent(pending.intent, pending.intentPath);
    } else {
        StreamClose(pending.intent);
    }
    pending.intent = nullptr;
}

// The pending pair's outcome as a failure, its reason the call that just failed.
void FailPending(PendingPair& pending) {
    Noted(false, pending.result);
    pending.result.outcome = AppendOutcome::Failed;
    DropPending(pending);
}

// A file of the pending pair that did not take its name: one another program put there since
// the checks makes the pair that program's (refused as standing), any other failure fails.
bool Unplaced(PendingPair& pending, int named, const char* path) {
    if (named != kDosNameTaken) {
        FailPending(pending);
        return false;
    }
    pending.result.outcome = AppendOutcome::Refused;
    pending.result.refusal = AppendRefusal::Exists;
    pending.result.file = path;
    DropPending(pending);
    return false;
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
    // The intent record is made beside the picture file, so its folder must take it.
    char record[kPathCapacity];
    if (BuildAppendIntentPath(dataPath, record, sizeof record) && !DosMayChangeFolder(record)) {
        return Refusal(AppendRefusal::FolderNotWritable, dataPath);
    }
    // A killed append's remains count for nothing: the append settles them before it looks.
    if (!InterruptedAppendStands(dataPath, nullptr, 0) &&
        Overfills(LengthOrNothing(dataPath), LengthOrNothing(namesPath), count)) {
        return Refusal(AppendRefusal::Full, namesPath);
    }
    AppendResult result = Refusal(AppendRefusal::Busy, dataPath);
    if (DeleteBackupStands(dataPath, result)) {
        ClassifyBackups(dataPath, result);
        return result;
    }
    result = AppendResult{};
    result.outcome = AppendOutcome::Appended;
    return result;
}

AppendResult AppendPictures(const char* dataPath, const char* namesPath, const uint8_t* pictures,
                            const uint8_t* names, uint32_t count, AppendTarget target) {
    AppendResult settled;
    if (!SettleFirst(dataPath, namesPath, settled)) {
        settled.outcome = AppendOutcome::Refused;
        settled.refusal = AppendRefusal::Interrupted;
        settled.file = dataPath;
        return settled;
    }
    AppendResult result = CheckAppendTargets(dataPath, namesPath, count);
    result.settle = settled.settle;
    result.settled = settled.settled;
    if (result.outcome == AppendOutcome::Refused) return result;
    result.outcome = AppendOutcome::Failed;
    const auto refuse = [&](AppendRefusal why, const char* file) {
        result.outcome = AppendOutcome::Refused;
        result.refusal = why;
        result.file = file;
        return result;
    };
    // Only an "Old PrintShop" pair is appended to in place; another format's pair is made new.
    const LibraryFormat format = FormatOfData(dataPath);
    if (!IsEditedInPlace(format)) target = AppendTarget::NewPair;
    Target data{dataPath};
    Target nameFile{namesPath};
    data.existed = DosIsOrdinaryFile(dataPath);
    nameFile.existed = DosIsOrdinaryFile(namesPath);
    // The record's prelude stands on storage before either file is made, so that a settle
    // knows which files were made new whatever call a kill lands on.
    char intentPath[kPathCapacity];
    AppendIntent prelude;
    prelude.dataCreated = !data.existed;
    prelude.namesCreated = !nameFile.existed;
    prelude.pictures = count;
    if (!Noted(BuildAppendIntentPath(dataPath, intentPath, sizeof intentPath), result)) {
        return result;
    }
    DosStream* intent = nullptr;
    // The record of an append killed since the settle above is the next settle's.
    switch (BeginAppendIntent(intentPath, prelude, &intent, result.failure)) {
        case IntentBegun::Begun:
            break;
        case IntentBegun::Held:
            return refuse(AppendRefusal::Busy, dataPath);
        case IntentBegun::Stands:
            return refuse(AppendRefusal::Interrupted, dataPath);
        case IntentBegun::Failed:
            return result;
    }
    // Gives up before the first byte: the files this call made go first, then the record.
    const auto abandon = [&](bool removeCreated) {
        Release(nameFile, removeCreated);
        Release(data, removeCreated);
        RemoveAppendIntent(intent, intentPath);
    };
    AppendRefusal refusal = OpenAndLock(data);
    if (!Noted(data.stream != nullptr, result)) {
        abandon(false);
        return result;
    }
    if (refusal != AppendRefusal::None) {
        abandon(false);
        return refuse(refusal, dataPath);
    }
    refusal = OpenAndLock(nameFile);
    const bool namesOpened = Noted(nameFile.stream != nullptr, result);
    if (!namesOpened || refusal != AppendRefusal::None) {
        Release(nameFile, false);
        abandon(true);
        return namesOpened ? refuse(refusal, namesPath) : result;
    }
    // Looked at again under the locks: a delete moves the pair aside before it creates and
    // locks its new files, so this save may hold those. What this save created stays, empty:
    // the delete may have it open already, and writes or removes it itself.
    if (DeleteBackupStands(dataPath, result)) {
        abandon(false);
        ClassifyBackups(dataPath, result);
        return refuse(AppendRefusal::Busy, dataPath);
    }
    if (target == AppendTarget::NewPair) {
        if (data.lengthBefore != 0 || nameFile.lengthBefore != 0) {
            const bool dataStood = data.lengthBefore != 0;
            abandon(true);
            return refuse(AppendRefusal::Exists, dataStood ? dataPath : namesPath);
        }
        // Empty files are what a run killed before its first byte made: this run's now.
        data.created = true;
        nameFile.created = true;
    }
    const EvenPlan plan = PlanEvening(data.lengthBefore, nameFile.lengthBefore, count);
    const bool lengthsKnown = data.lengthBefore >= 0 && nameFile.lengthBefore >= 0;
    if (!lengthsKnown || plan.namesLengthAfter > kMaxNamesFileLength) {
        abandon(true);
        return lengthsKnown ? refuse(AppendRefusal::Full, namesPath) : result;
    }
    result.pictureCompleted = plan.pictureFill != 0;
    result.nameCompleted = plan.nameFill != 0;
    result.emptyNames = plan.emptyNames;
    result.whitePictures = plan.whitePictures;
    result.strayNameBytes = plan.strayNames;
    uint8_t stray[kNameRecordSize] = {};
    const Tail dataTail = IsEditedInPlace(format)
                              ? RecordTail(kWhitePicture, kSmallPictureSize, plan.pictureFill,
                                           plan.whitePictures, pictures, count)
                              : FramedTail(format, pictures, count);
    const Tail namesTail = RecordTail(kEmptyName, kNameRecordSize, plan.nameFill,
                                      plan.emptyNames, names, count);
    const int32_t namesStart = nameFile.lengthBefore - static_cast<int32_t>(plan.strayNames);
    // The record stands on storage before the first byte; the pictures reach storage before
    // their names, so a names file never runs ahead.
    bool done =
        Noted(SaveStrayNames(nameFile, plan.strayNames, stray), result) &&
        CompleteAppendIntent(
            intent, IntentOf(data, nameFile, plan, dataTail, namesTail, stray, count),
            result.failure) &&
        Noted(WriteTail(data, data.lengthBefore, dataTail), result) &&
        Noted(WriteTail(nameFile, namesStart, namesTail), result) &&
        Noted(SyncNewEntries(data, nameFile), result);
    // Cut back while the locks still keep every other writer out, and the record every
    // settle and append.
    if (!done) {
        result.namesCutBack = CutBack(nameFile, stray, plan.strayNames);
        result.dataCutBack = CutBack(data, stray, 0);
    }
    const bool namesClosed = StreamClose(nameFile.stream) == 0;
    const bool dataClosed = StreamClose(data.stream) == 0;
    if (done && !Noted(namesClosed && dataClosed, result)) {
        done = false;
        result.namesCutBack = CutBack(nameFile, stray, plan.strayNames);
        result.dataCutBack = CutBack(data, stray, 0);
    }
    // A record left where a file could not be cut back lets the next settle do it; one that
    // cannot be removed after a whole append is settled as complete.
    if (result.namesCutBack && result.dataCutBack) {
        RemoveAppendIntent(intent, intentPath);
    } else {
        StreamClose(intent);
    }
    result.outcome = done ? AppendOutcome::Appended : AppendOutcome::Failed;
    return result;
}

bool MayPrepareNewPair(const char* dataPath, const char* namesPath) {
    return !HasEntry(dataPath) && !HasEntry(namesPath);
}

void PrepareNewPair(DosFolder* folder, const char* dataPath, const char* namesPath,
                    const uint8_t* pictures, const uint8_t* names, uint32_t count, bool checked,
                    PendingPair& pending) {
    pending.folder = folder;
    // The pending pair's own copies, which the result's file names stay valid with.
    std::snprintf(pending.dataPath, sizeof pending.dataPath, "%s", dataPath);
    std::snprintf(pending.namesPath, sizeof pending.namesPath, "%s", namesPath);
    dataPath = pending.dataPath;
    namesPath = pending.namesPath;
    AppendResult& result = pending.result;
    AppendResult settled;
    if (!SettleFirst(dataPath, namesPath, settled)) {
        result = Refusal(AppendRefusal::Interrupted, dataPath);
        result.settle = settled.settle;
        result.settled = settled.settled;
        return;
    }
    // The caller's checks stand unless the settle changed what they looked at.
    if (!checked || settled.settle != AppendSettle::None) {
        result = CheckAppendTargets(dataPath, namesPath, count);
    }
    result.settle = settled.settle;
    result.settled = settled.settled;
    if (result.outcome == AppendOutcome::Refused) return;
    result.outcome = AppendOutcome::Failed;
    const LibraryFormat format = FormatOfData(dataPath);
    const Tail dataTail = IsEditedInPlace(format)
                              ? RecordTail(kWhitePicture, kSmallPictureSize, 0, 0, pictures, count)
                              : FramedTail(format, pictures, count);
    const Tail namesTail = RecordTail(kEmptyName, kNameRecordSize, 0, 0, names, count);
    pending.data = UnnamedFile(folder, dataTail, result);
    // No file without a name could be made here: the append that names its files at once
    // makes the pair instead.
    if (pending.data == nullptr && result.failure.text[0] == '\0') {
        result.outcome = AppendOutcome::Refused;
        return;
    }
    pending.names = pending.data == nullptr ? nullptr : UnnamedFile(folder, namesTail, result);
    DosFileIdentity dataFile;
    DosFileIdentity namesFile;
    if (pending.names == nullptr || !DosIdentifyStream(pending.data, &dataFile) ||
        !DosIdentifyStream(pending.names, &namesFile) ||
        !BuildAppendIntentPath(dataPath, pending.intentPath, sizeof pending.intentPath)) {
        FailPending(pending);
        return;
    }
    switch (BeginWholeAppendIntent(pending.intentPath,
                                   NewPairIntent(dataTail, namesTail, count, dataFile, namesFile),
                                   &pending.intent, result.failure)) {
        case IntentBegun::Begun:
            result.outcome = AppendOutcome::Appended;
            return;
        case IntentBegun::Held:
            DropPending(pending);
            result = Refusal(AppendRefusal::Busy, dataPath);
            return;
        case IntentBegun::Stands:
            DropPending(pending);
            result = Refusal(AppendRefusal::Interrupted, dataPath);
            return;
        case IntentBegun::Failed:
            break;
    }
    result.outcome = AppendOutcome::Failed;
    DropPending(pending);
}

bool PlaceNewPair(PendingPair& pending, bool dataSynced) {
    if (pending.result.outcome != AppendOutcome::Appended) return false;
    if (!dataSynced) {
        FailPending(pending);
        return false;
    }
    // The data file first: a names file never stands without its pictures.
    const int data = StreamNameIn(pending.data, pending.folder, NameInFolder(pending.dataPath));
    if (data != 0) return Unplaced(pending, data, pending.dataPath);
    const int names =
        StreamNameIn(pending.names, pending.folder, NameInFolder(pending.namesPath));
    if (names != 0) {
        pending.result.dataCutBack =
            RemovePlaced(pending.folder, pending.dataPath, pending.data);
        return Unplaced(pending, names, pending.namesPath);
    }
    pending.placed = true;
    return true;
}

void FinishNewPair(PendingPair& pending, bool synced) {
    // A step that failed before gave the pair up already, saying why.
    if (pending.result.outcome != AppendOutcome::Appended) return;
    if (!synced) {
        FailPending(pending);
        return;
    }
    // The files' bytes and names are on storage: closing them can lose nothing.
    CloseHeld(pending.names);
    CloseHeld(pending.data);
    RemoveAppendIntent(pending.intent, pending.intentPath);
    pending.intent = nullptr;
}
