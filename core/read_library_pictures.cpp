// The window-free reading of a whole library: the small-picture records with their trimmed
// names here, and each format's reader found in the table of formats. Calls nothing of the
// desktop, so that the command-line programs read with it.
#include "core/read_library_pictures.h"

#include "common/picture_records.h"
#include "core/interrupted_append.h"
#include "core/interrupted_delete.h"
#include "core/library_formats.h"
#include "core/library_paths.h"
#include "core/locked_reads.h"
#include "core/name_trimming.h"
#include "core/read_whole.h"
#include "core/small_picture_reads.h"
#include "platform/dos.h"

namespace {

// Up to here the pictures of a small-picture library with their names.
LibraryRead ReadSmallPictures(int16_t dataFile, DosStream* names, PictureSink sink, void* context,
                              const LibraryReading& reading) {
    BYTE record[kSmallPictureSize];
    SmallRecordWindow window;
    for (uint32_t index = 0; index < reading.pictureCount; ++index) {
        if (!ReadSmallPictureRecordAhead(dataFile, reading.format, index, reading.pictureCount,
                                         window, record)) {
            return LibraryRead::DataReadFailed;
        }
        // A names file that shrank since it was measured gives empty names, as the zeroed
        // names table does.
        char name[kPictureNameSize] = {};
        if (ReadWhole(names, name, kNameRecordSize) < 0) return LibraryRead::NamesReadFailed;
        TrimNameRecord(reinterpret_cast<BYTE*>(name));
        const LibraryPicture picture{
            index, kSmallPictureWidth, kSmallPictureHeight, kSmallPictureRowBytes, record, name};
        if (!sink(reading, picture, context)) return LibraryRead::Stopped;
    }
    return LibraryRead::Done;
}

// Another program may rename a file over the library's or delete a picture between any two
// calls here; each time that is seen before the first picture, the reading starts afresh.
constexpr int kReadTries = 3;

// The library's two files, as one try opened them.
struct OpenPair {
    int16_t data = -1;
    DosStream* names = nullptr;
};

void ClosePair(OpenPair& pair) {
    if (pair.names != nullptr) StreamClose(pair.names);
    if (pair.data != -1) DosClose(pair.data);
}

// Only a delete moves an Old PrintShop library's files aside.
bool DeleteStands(LibraryReading& reading) {
    return IsEditedInPlace(reading.format) &&
           InterruptedDeleteStands(reading.dataPath, reading.backupPath,
                                   sizeof reading.backupPath);
}

// A file that cannot be opened while a delete's backup stands was moved aside by a delete.
LibraryRead NotOpened(LibraryRead failure, LibraryReading& reading, bool& changed) {
    changed = DeleteStands(reading);
    return changed ? LibraryRead::InterruptedDelete : failure;
}

// Both files opened and locked shared, so no edit of ArtWheel's is halfway while they are
// read, and proved to be the files the paths name, with no delete's backup beside them:
// Done, or why not, changed telling what a later try may find otherwise.
LibraryRead HoldPair(LibraryReading& reading, OpenPair& pair, bool& changed) {
    pair.data = DosOpen(reading.dataPath, kDosReadOnly);
    if (pair.data == -1) return NotOpened(LibraryRead::DataNotOpened, reading, changed);
    pair.names = StreamOpen(reading.namesPath, "rb");
    if (pair.names == nullptr) return NotOpened(LibraryRead::NamesNotOpened, reading, changed);
    if (DosLock(pair.data, kDosLockShared) != 0 || StreamLock(pair.names, kDosLockShared) != 0) {
        return LibraryRead::Locked;
    }
    // An intent record beside a pair locked shared is what an append killed since the settle
    // left, or one that has just ended leaves a moment: the next try settles it.
    changed = !DescriptorStillNamed(pair.data, reading.dataPath) ||
              !StreamStillNamed(pair.names, reading.namesPath) || DeleteStands(reading) ||
              InterruptedAppendStands(reading.dataPath, nullptr, 0);
    return changed ? LibraryRead::Locked : LibraryRead::Done;
}

// What a killed append left is undone or kept before the pair is locked here, as a shared
// lock would keep the settle out; false when it could not be settled. A try that finds
// nothing keeps what an earlier try's settle did, for the caller's message.
bool SettleAppendFirst(LibraryReading& reading) {
    InterruptedAppend appended;
    const AppendSettle settle =
        SettleInterruptedAppend(reading.dataPath, reading.namesPath, &appended);
    if (settle == AppendSettle::None) return true;
    reading.appendSettle = settle;
    reading.appended = appended;
    return PairWholeAfter(settle);
}

// One try: the count comes from the names file open here, measured once both files are
// locked, and the pictures from the same files under the same locks.
LibraryRead TryReadSmallPictures(PictureSink sink, void* context, LibraryReading& reading,
                                 bool& changed) {
    changed = false;
    // Every small-picture pair may be one that artwheel-pack was making when it was killed.
    if (!SettleAppendFirst(reading)) return LibraryRead::InterruptedAppend;
    if (IsEditedInPlace(reading.format)) {
        const DeleteBeside beside = WaitForDeleteBeside(reading.dataPath, reading.backupPath,
                                                        sizeof reading.backupPath);
        if (beside == DeleteBeside::Running) return LibraryRead::Locked;
        if (beside == DeleteBeside::Stands) return LibraryRead::InterruptedDelete;
    }
    OpenPair pair;
    LibraryRead result = HoldPair(reading, pair, changed);
    const int32_t length = result == LibraryRead::Done ? StreamLength(pair.names) : 0;
    if (length < 0) result = LibraryRead::NamesReadFailed;
    if (length > kMaxNamesFileLength) result = LibraryRead::NamesTooLarge;
    if (result == LibraryRead::Done) {
        reading.pictureCount = static_cast<uint32_t>(length) / kNameRecordSize;
        result = ReadSmallPictures(pair.data, pair.names, sink, context, reading);
    }
    ClosePair(pair);
    return result;
}

}  // namespace

LibraryRead ReadSmallPictureLibrary(PictureSink sink, void* context, LibraryReading& reading) {
    for (int attempt = 1;; ++attempt) {
        bool changed = false;
        const LibraryRead result = TryReadSmallPictures(sink, context, reading, changed);
        if (!changed) return result;
        // A library that another program keeps changing is left to it.
        if (attempt == kReadTries) return LibraryRead::Locked;
    }
}

LibraryRead ReadLibraryPictures(const char* path, PictureSink sink, void* context,
                                LibraryReading& reading) {
    reading = LibraryReading{};
    if (!DeriveLibraryPaths(path, &reading.format, reading.dataPath, reading.namesPath)) {
        return LibraryRead::PathTooLong;
    }
    return FormatEntry(reading.format).read(sink, context, reading);
}
