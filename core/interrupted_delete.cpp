// Finding the backups an interrupted delete left beside a library, and finishing or undoing
// that delete by comparing the new pair with the backups. No desktop calls.
#include "core/interrupted_delete.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include "common/library_format.h"
#include "common/picture_records.h"
#include "core/ascii_case.h"
#include "core/file_exists.h"
#include "core/library_formats.h"
#include "core/library_paths.h"
#include "core/path_rules.h"
#include "core/read_whole.h"
#include "platform/dos.h"

namespace {

// The bytes compared at a time.
constexpr uint32_t kCompareChunk = 4096;

// Whether an ordinary file stands at path; when it does, path takes the file system's
// spelling of its name, so messages and renames use the name the user sees.
bool StandsAs(char* path) {
    char stored[kDosNameCapacity];
    if (FileExists(path, stored) == 0) return false;
    BuildPath(path, kPathCapacity, path, PathFolderLength(path), stored);
    return true;
}

DeleteFilesStanding Standing(InterruptedDelete& files) {
    DeleteFilesStanding standing;
    standing.data = StandsAs(files.data);
    standing.names = StandsAs(files.names);
    standing.dataBackup = StandsAs(files.dataBackup);
    standing.namesBackup = StandsAs(files.namesBackup);
    return standing;
}

// Where a link at path leads, in place of path, even when its file was moved aside; false
// when nothing stands at path.
bool FollowLinks(char* path) {
    char real[kPathCapacity];
    if (!DosLinkDestination(path, real, sizeof real)) return false;
    std::memcpy(path, real, sizeof real);
    return true;
}

// A delete works beside the real files that links lead to, so its backups stand there. When
// one file is missing (moved aside, not through a link), the other's real folder and base
// name tell where it was.
bool LocateRealFiles(InterruptedDelete& files) {
    const LibraryFormatEntry& extensions = FormatEntry(kEditableLibraryFormat);
    const bool dataFound = FollowLinks(files.data);
    const bool namesFound = FollowLinks(files.names);
    if (dataFound == namesFound) return true;
    const char* found = dataFound ? files.data : files.names;
    char* other = dataFound ? files.names : files.data;
    return BuildPath(other, kPathCapacity, found, PathBaseLength(found),
                     dataFound ? extensions.namesExtension : extensions.dataExtension);
}

// The library's two files and their backups; false for a library that no delete writes.
bool LocateFiles(const char* libraryPath, InterruptedDelete& files) {
    LibraryFormat format = kDefaultLibraryFormat;
    return DeriveLibraryPaths(libraryPath, &format, files.data, files.names) &&
           IsEditedInPlace(format) && LocateRealFiles(files) &&
           BuildBackupPath(files.dataBackup, kPathCapacity, files.data) &&
           BuildBackupPath(files.namesBackup, kPathCapacity, files.names);
}

// A file held open for reading while it is compared.
struct OpenFile {
    int16_t descriptor = -1;
    int32_t length = -1;
    explicit OpenFile(const char* path) {
        descriptor = DosOpen(path, kDosReadOnly);
        if (descriptor != -1) length = DosFileLength(descriptor);
    }
    ~OpenFile() {
        if (descriptor != -1) DosClose(descriptor);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    bool Readable() const { return descriptor != -1 && length >= 0; }
};

bool ReadAt(const OpenFile& file, int32_t offset, BYTE* buffer, uint32_t count) {
    return DosSeek(file.descriptor, offset, kSeekSet) == offset &&
           ReadWhole(file.descriptor, buffer, count) == static_cast<int32_t>(count);
}

// How many of count bytes agree, from a's offset and b's on (fromEnd false), or back from
// them (fromEnd true: the bytes just before each offset); -1 when a read fails.
int32_t MatchingBytes(const OpenFile& a, int32_t atA, const OpenFile& b, int32_t atB,
                      int32_t count, bool fromEnd) {
    BYTE left[kCompareChunk];
    BYTE right[kCompareChunk];
    int32_t matched = 0;
    while (matched < count) {
        const uint32_t chunk = std::min<uint32_t>(kCompareChunk, count - matched);
        const int32_t step = static_cast<int32_t>(chunk);
        const int32_t offsetA = fromEnd ? atA - matched - step : atA + matched;
        const int32_t offsetB = fromEnd ? atB - matched - step : atB + matched;
        if (!ReadAt(a, offsetA, left, chunk) || !ReadAt(b, offsetB, right, chunk)) return -1;
        for (uint32_t i = 0; i < chunk; ++i) {
            const uint32_t at = fromEnd ? chunk - 1 - i : i;
            if (left[at] != right[at]) return matched + static_cast<int32_t>(i);
        }
        matched += step;
    }
    return matched;
}

// The records k for which the new file is its backup without record k: record k lies
// within the bytes both share from the start, and what follows it within those they share
// at the end. Empty (first > last) when there is no such record or a read fails.
struct RecordRange {
    int32_t first = 1;
    int32_t last = 0;
    bool Empty() const { return first > last; }
};

RecordRange RemovedRecords(const char* newPath, const char* backupPath, uint32_t recordSize) {
    const OpenFile made(newPath);
    const OpenFile backup(backupPath);
    const int32_t size = static_cast<int32_t>(recordSize);
    RecordRange range;
    if (!made.Readable() || !backup.Readable() || made.length + size != backup.length) {
        return range;
    }
    const int32_t head = MatchingBytes(made, 0, backup, 0, made.length, false);
    const int32_t tail =
        MatchingBytes(made, made.length, backup, backup.length, made.length, true);
    if (head < 0 || tail < 0) return range;
    range.first = (made.length - tail + size - 1) / size;
    range.last = std::min(head / size, backup.length / size - 1);
    return range;
}

// Whether the new file holds nothing but a beginning of its backup without one record (or
// without none): all it holds is then in the backup too, and removing it loses nothing.
bool HoldsOnlyCopies(const char* newPath, const char* backupPath, uint32_t recordSize) {
    const OpenFile made(newPath);
    const OpenFile backup(backupPath);
    if (!made.Readable() || !backup.Readable()) return false;
    const int32_t head =
        MatchingBytes(made, 0, backup, 0, std::min(made.length, backup.length), false);
    if (head < 0) return false;
    if (head == made.length) return true;
    // The first difference lies in the skipped record (or in a run of equal records ending
    // there): the rest must be what follows it in the backup.
    const int32_t size = static_cast<int32_t>(recordSize);
    const int32_t skipped = head / size * size;
    const int32_t rest = made.length - skipped;
    const int32_t follows = skipped + size;
    return rest <= backup.length - follows &&
           MatchingBytes(made, skipped, backup, follows, rest, false) == rest;
}

// Both new files are their backups without the same record, each picture with its name.
bool NewPairComplete(const InterruptedDelete& files) {
    const RecordRange pictures = RemovedRecords(files.data, files.dataBackup, kSmallPictureSize);
    const RecordRange names = RemovedRecords(files.names, files.namesBackup, kNameRecordSize);
    return std::max(pictures.first, names.first) <= std::min(pictures.last, names.last);
}

enum class Plan { Undecided, Finish, Undo, Stray };

// The whole records of the file at path; -1 when its length cannot be had.
int32_t RecordCount(const char* path, uint32_t recordSize) {
    const int32_t length = DosFileLengthByPath(path);
    return length < 0 ? -1 : length / static_cast<int32_t>(recordSize);
}

// The library's two files beside the data backup alone. Every delete removes the names
// backup first, so this is a finish cut short when the new picture file is its backup
// without a named picture, the names file holding one name fewer than the pictures the
// copy needed; or a put-back by an older ArtWheel, which restored the names beside a new
// picture file it could not remove.
Plan DecideBesideDataBackup(const InterruptedDelete& files) {
    const RecordRange removed = RemovedRecords(files.data, files.dataBackup, kSmallPictureSize);
    const int32_t names = RecordCount(files.names, kNameRecordSize);
    const int32_t backupPictures = RecordCount(files.dataBackup, kSmallPictureSize);
    if (!removed.Empty() && names >= 0 && removed.first <= names &&
        names + 1 <= backupPictures) {
        return Plan::Finish;
    }
    return HoldsOnlyCopies(files.data, files.dataBackup, kSmallPictureSize) ? Plan::Undo
                                                                            : Plan::Stray;
}

// The library's two files beside the names backup alone, which no delete leaves now: a
// finish whose data backup went after its names backup could not, or a put-back that
// restored the pictures beside a new names file. Only a pair in step tells which.
Plan DecideBesideNamesBackup(const InterruptedDelete& files) {
    const RecordRange removed = RemovedRecords(files.names, files.namesBackup, kNameRecordSize);
    const int32_t pictures = RecordCount(files.data, kSmallPictureSize);
    const int32_t names = RecordCount(files.names, kNameRecordSize);
    const int32_t backupNames = RecordCount(files.namesBackup, kNameRecordSize);
    const bool finishFits = !removed.Empty() && pictures >= 0 && backupNames <= pictures + 1;
    const bool undoFits = HoldsOnlyCopies(files.names, files.namesBackup, kNameRecordSize);
    if (!finishFits) return undoFits ? Plan::Undo : Plan::Stray;
    const bool finishInStep = pictures == names;
    const bool undoInStep = pictures == backupNames;
    if (finishInStep == undoInStep) return Plan::Undecided;
    return finishInStep ? Plan::Finish : Plan::Undo;
}

Plan Decide(const InterruptedDelete& files) {
    const DeleteFilesStanding& s = files.before;
    if (s.dataBackup && s.namesBackup) {
        if (s.data && s.names) {
            if (NewPairComplete(files)) return Plan::Finish;
            return HoldsOnlyCopies(files.data, files.dataBackup, kSmallPictureSize) &&
                           HoldsOnlyCopies(files.names, files.namesBackup, kNameRecordSize)
                       ? Plan::Undo
                       : Plan::Stray;
        }
        if (s.data) {
            return HoldsOnlyCopies(files.data, files.dataBackup, kSmallPictureSize)
                       ? Plan::Undo
                       : Plan::Undecided;
        }
        if (s.names) {
            return HoldsOnlyCopies(files.names, files.namesBackup, kNameRecordSize)
                       ? Plan::Undo
                       : Plan::Undecided;
        }
        return Plan::Undo;
    }
    // One backup alone: either its file was moved aside and the other not yet, or the new
    // pair was whole and the other backup already removed.
    if (s.data && s.names) {
        return s.dataBackup ? DecideBesideDataBackup(files) : DecideBesideNamesBackup(files);
    }
    if (s.dataBackup) return !s.data && s.names ? Plan::Undo : Plan::Undecided;
    return !s.names && s.data ? Plan::Undo : Plan::Undecided;
}

// The name a backup takes back: its own with the library file's last letter for the '$', in
// the letter case of the letter before it, so animals.da$ becomes animals.dat again.
void RestoredPath(char* restored, const char* backup, const char* extension) {
    const char upperLetter = extension[std::strlen(extension) - 1];
    const size_t length = std::strlen(backup);
    std::memcpy(restored, backup, length + 1);
    const char before = length >= 2 ? backup[length - 2] : 'A';
    const bool lower = UpperAscii(before) != before;
    restored[length - 1] = lower ? LowerAscii(upperLetter) : upperLetter;
}

bool PutBack(const char* backup, const char* extension, char* libraryFile) {
    char restored[kPathCapacity];
    RestoredPath(restored, backup, extension);
    if (DosRename(backup, restored) != 0) return false;
    std::memcpy(libraryFile, restored, kPathCapacity);
    return true;
}

// The new files go first, names before pictures, then the names backup and the data backup
// take their names back: the reverse of the delete's order, so a kill between two steps
// leaves files that are undone the same way.
bool Undo(InterruptedDelete& files) {
    const DeleteFilesStanding& s = files.before;
    if (s.names && s.namesBackup && DosRemove(files.names) != 0) return false;
    if (s.data && s.dataBackup && DosRemove(files.data) != 0) return false;
    const LibraryFormatEntry& extensions = FormatEntry(kEditableLibraryFormat);
    if (s.namesBackup && !PutBack(files.namesBackup, extensions.namesExtension, files.names)) {
        return false;
    }
    return !s.dataBackup || PutBack(files.dataBackup, extensions.dataExtension, files.data);
}

// The names backup goes before the data backup, as the delete removes them; the files left
// by a kill between the two are finished the same way.
bool Finish(InterruptedDelete& files) {
    const DeleteFilesStanding& s = files.before;
    if (s.namesBackup && DosRemove(files.namesBackup) != 0) return false;
    return !s.dataBackup || DosRemove(files.dataBackup) == 0;
}

// Shared locks on the files that stand, held while the recovery decides and acts.
struct HeldFiles {
    int16_t descriptors[4] = {-1, -1, -1, -1};
    HeldFiles() = default;
    HeldFiles(const HeldFiles&) = delete;
    HeldFiles& operator=(const HeldFiles&) = delete;
    ~HeldFiles() {
        for (int16_t descriptor : descriptors) {
            if (descriptor != -1) DosClose(descriptor);
        }
    }
};

// False when a file that stands cannot be opened or another program holds it. The backups
// are taken first: a delete still running holds them (its library's own files) from its
// start and its new files only later, so taking them in that order never leaves the two
// waiting on each other until both give up.
bool Hold(const InterruptedDelete& files, HeldFiles& held) {
    const DeleteFilesStanding& s = files.before;
    const std::pair<bool, const char*> standing[] = {{s.dataBackup, files.dataBackup},
                                                     {s.namesBackup, files.namesBackup},
                                                     {s.data, files.data},
                                                     {s.names, files.names}};
    for (size_t i = 0; i < std::size(standing); ++i) {
        if (!standing[i].first) continue;
        held.descriptors[i] = DosOpen(standing[i].second, kDosReadOnly);
        if (held.descriptors[i] == -1 || DosLock(held.descriptors[i], kDosLockShared) != 0) {
            return false;
        }
    }
    return true;
}

// Whether this user may remove or rename every file the plan would, in its folder.
bool MayCarryOut(const InterruptedDelete& files, Plan plan) {
    const DeleteFilesStanding& s = files.before;
    const bool undo = plan == Plan::Undo;
    const std::pair<bool, const char*> touched[] = {
        {undo && s.data && s.dataBackup, files.data},
        {undo && s.names && s.namesBackup, files.names},
        {s.dataBackup, files.dataBackup},
        {s.namesBackup, files.namesBackup}};
    for (const auto& [touches, path] : touched) {
        if (touches && (!DosMayWriteFile(path) || !DosMayChangeFolder(path))) return false;
    }
    return true;
}

bool SyncFolders(const InterruptedDelete& files) {
    const size_t folder = PathFolderLength(files.data);
    const bool oneFolder = folder == PathFolderLength(files.names) &&
                           std::strncmp(files.data, files.names, folder) == 0;
    return DosSyncFolder(files.data) == 0 && (oneFolder || DosSyncFolder(files.names) == 0);
}

// What a look at the files found: no backup, the files held elsewhere (or changed while they
// were being held: a delete was running and has just ended), or the files held here, under
// shared locks, for a decision.
enum class Look { Nothing, Held, Ready };

Look LookAt(const char* libraryPath, InterruptedDelete& files, HeldFiles& held) {
    files = InterruptedDelete{};
    if (!LocateFiles(libraryPath, files)) return Look::Nothing;
    files.before = Standing(files);
    files.after = files.before;
    if (!files.before.dataBackup && !files.before.namesBackup) return Look::Nothing;
    // A delete that held the files until it ended has changed them: what stands is decided
    // afresh, and a second recovery in the meantime finds nothing left to do.
    const bool holding = Hold(files, held);
    const DeleteFilesStanding now = Standing(files);
    if (holding && now == files.before) return Look::Ready;
    files.after = now;
    return !now.dataBackup && !now.namesBackup ? Look::Nothing : Look::Held;
}

}  // namespace

bool BuildBackupPath(char* backup, size_t capacity, const char* path) {
    const size_t length = std::strlen(path);
    if (length == 0 || length >= capacity) return false;
    std::memcpy(backup, path, length + 1);
    backup[length - 1] = '$';
    return true;
}

bool InterruptedDeleteStands(const char* libraryPath, char* backupPath, size_t capacity) {
    InterruptedDelete files;
    if (!LocateFiles(libraryPath, files)) return false;
    const char* found = StandsAs(files.dataBackup)    ? files.dataBackup
                        : StandsAs(files.namesBackup) ? files.namesBackup
                                                      : nullptr;
    if (found == nullptr) return false;
    if (backupPath != nullptr && capacity > 0) {
        const size_t length = std::min(std::strlen(found), capacity - 1);
        std::memcpy(backupPath, found, length);
        backupPath[length] = '\0';
    }
    return true;
}

DeleteRecovery RecoverInterruptedDelete(const char* libraryPath, InterruptedDelete* files) {
    HeldFiles held;
    const Look look = LookAt(libraryPath, *files, held);
    if (look == Look::Nothing) return DeleteRecovery::None;
    if (look == Look::Held) return DeleteRecovery::Busy;
    const Plan plan = Decide(*files);
    if (plan == Plan::Undecided) return DeleteRecovery::Undecided;
    if (plan == Plan::Stray) return DeleteRecovery::Stray;
    // A file this user may not write is never changed, not even to settle a delete.
    if (!MayCarryOut(*files, plan)) return DeleteRecovery::Forbidden;
    // Only once the folders hold the changed entries is the library whole for good.
    const bool done = (plan == Plan::Finish ? Finish(*files) : Undo(*files)) &&
                      SyncFolders(*files);
    files->after = Standing(*files);
    if (!done) return DeleteRecovery::Failed;
    return plan == Plan::Finish ? DeleteRecovery::Finished : DeleteRecovery::Undone;
}

DeleteBackups ClassifyDeleteBackups(const char* libraryPath, InterruptedDelete* files) {
    HeldFiles held;
    const Look look = LookAt(libraryPath, *files, held);
    if (look == Look::Nothing) return DeleteBackups::None;
    if (look == Look::Held) return DeleteBackups::Running;
    return Decide(*files) == Plan::Stray ? DeleteBackups::Stray : DeleteBackups::Interrupted;
}

const char* DeleteBackupsProblem(const char* libraryPath) {
    InterruptedDelete files;
    return DeleteBackupsText(ClassifyDeleteBackups(libraryPath, &files));
}

const char* DeleteBackupsText(DeleteBackups backups) {
    switch (backups) {
        case DeleteBackups::Interrupted:
            return "an interrupted delete stands here; loading the library in ArtWheel "
                   "finishes or undoes it";
        case DeleteBackups::Stray:
            return "this file under a delete's backup name is no backup of the library; move "
                   "it elsewhere, then try again";
        case DeleteBackups::None:
        case DeleteBackups::Running:
            break;
    }
    return "another program is changing this library; try again when it ends";
}

void NameStandingBackups(const InterruptedDelete& files, char* text, size_t capacity) {
    if (capacity == 0) return;
    const bool both = files.after.dataBackup && files.after.namesBackup;
    const char* first = files.after.dataBackup ? files.dataBackup : files.namesBackup;
    std::snprintf(text, capacity, "%s%s%s", first, both ? " and " : "",
                  both ? files.namesBackup : "");
}
