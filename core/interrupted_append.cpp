// The intent record of an append to a small-picture pair, and settling what a killed append
// left: the pair cut back to the lengths the record names, or kept when it holds the whole append.
#include "core/interrupted_append.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/file_exists.h"
#include "core/library_formats.h"
#include "core/library_paths.h"
#include "core/path_rules.h"
#include "core/read_whole.h"
#include "platform/byte_layout.h"

namespace {

// Each small-picture format's record has an extension of its own, so that DEMO.DAT and
// DEMO.POG made side by side at once never share one; no library file, delete backup or
// temporary file has any of them.
const char* IntentExtension(const char* dataPath) {
    LibraryFormat format = kEditableLibraryFormat;
    FormatOfLibraryFile(dataPath, &format);
    if (format == NewPrintShop) return ".PA$";
    if (format == OldPrintMaster) return ".SA$";
    return ".AP$";
}

// The record has two parts, each with a signature and a hash of all before it in the part,
// so that a part cut short by a kill is known as one. The prelude, written and synced before
// the append makes any file, says which files it is about to make; the rest, appended once
// both files are open and locked, names them and what the append will write.
namespace prelude_record {
constexpr uint8_t kSignature[8] = {'A', 'W', 'A', 'P', 'B', 'E', 'G', 'N'};
constexpr size_t kFlags = 8;
constexpr size_t kPictures = 9;
constexpr size_t kCheck = 13;
constexpr size_t kSize = 17;
}  // namespace prelude_record

namespace intent_record {
constexpr uint8_t kSignature[8] = {'A', 'W', 'A', 'P', 'P', 'E', 'N', 'D'};
constexpr size_t kDataBefore = 8;
constexpr size_t kNamesBefore = 12;
constexpr size_t kDataAfter = 16;
constexpr size_t kNamesAfter = 20;
constexpr size_t kFlags = 24;
constexpr size_t kStrayCount = 25;
constexpr size_t kStray = 26;
constexpr size_t kPictures = kStray + kNameRecordSize;
constexpr size_t kDataHash = kPictures + 4;
constexpr size_t kNamesHash = kDataHash + 4;
constexpr size_t kDataDevice = kNamesHash + 4;
constexpr size_t kDataInode = kDataDevice + 8;
constexpr size_t kNamesDevice = kDataInode + 8;
constexpr size_t kNamesInode = kNamesDevice + 8;
constexpr size_t kCheck = kNamesInode + 8;
constexpr size_t kSize = kCheck + 4;
// Both parts' flags.
constexpr uint8_t kDataCreated = 1;
constexpr uint8_t kNamesCreated = 2;
}  // namespace intent_record

void WriteLe64(uint8_t* bytes, uint64_t value) {
    WriteLe32(bytes, static_cast<uint32_t>(value));
    WriteLe32(bytes + 4, static_cast<uint32_t>(value >> 32));
}
uint64_t ReadLe64(const uint8_t* bytes) {
    return ReadLe32(bytes) | (uint64_t{ReadLe32(bytes + 4)} << 32);
}

// The bytes hashed at a time when a file's appended part is checked.
constexpr uint32_t kHashChunk = 4096;

uint8_t CreatedFlags(const AppendIntent& intent) {
    return static_cast<uint8_t>((intent.dataCreated ? intent_record::kDataCreated : 0) |
                                (intent.namesCreated ? intent_record::kNamesCreated : 0));
}

void EncodePrelude(const AppendIntent& intent, uint8_t* bytes) {
    using namespace prelude_record;
    std::memcpy(bytes, kSignature, sizeof kSignature);
    bytes[kFlags] = CreatedFlags(intent);
    WriteLe32(bytes + kPictures, intent.pictures);
    WriteLe32(bytes + kCheck, AppendedBytesHash(kAppendHashStart, bytes, kCheck));
}

// False for a prelude cut short: the append had made no file yet.
bool DecodePrelude(const uint8_t* bytes, int32_t length, AppendIntent& intent) {
    using namespace prelude_record;
    if (length < static_cast<int32_t>(kSize) ||
        std::memcmp(bytes, kSignature, sizeof kSignature) != 0 ||
        ReadLe32(bytes + kCheck) != AppendedBytesHash(kAppendHashStart, bytes, kCheck)) {
        return false;
    }
    intent.dataCreated = (bytes[kFlags] & intent_record::kDataCreated) != 0;
    intent.namesCreated = (bytes[kFlags] & intent_record::kNamesCreated) != 0;
    intent.pictures = ReadLe32(bytes + kPictures);
    return true;
}

void Encode(const AppendIntent& intent, uint8_t* bytes) {
    using namespace intent_record;
    std::memset(bytes, 0, kSize);
    std::memcpy(bytes, kSignature, sizeof kSignature);
    WriteLe32(bytes + kDataBefore, static_cast<uint32_t>(intent.dataBefore));
    WriteLe32(bytes + kNamesBefore, static_cast<uint32_t>(intent.namesBefore));
    WriteLe32(bytes + kDataAfter, static_cast<uint32_t>(intent.dataAfter));
    WriteLe32(bytes + kNamesAfter, static_cast<uint32_t>(intent.namesAfter));
    bytes[kFlags] = CreatedFlags(intent);
    bytes[kStrayCount] = static_cast<uint8_t>(intent.strayCount);
    std::memcpy(bytes + kStray, intent.stray, kNameRecordSize);
    WriteLe32(bytes + kPictures, intent.pictures);
    WriteLe32(bytes + kDataHash, intent.dataHash);
    WriteLe32(bytes + kNamesHash, intent.namesHash);
    WriteLe64(bytes + kDataDevice, intent.dataFile.device);
    WriteLe64(bytes + kDataInode, intent.dataFile.inode);
    WriteLe64(bytes + kNamesDevice, intent.namesFile.device);
    WriteLe64(bytes + kNamesInode, intent.namesFile.inode);
    WriteLe32(bytes + kCheck, AppendedBytesHash(kAppendHashStart, bytes, kCheck));
}

// False for a record that is not whole: killed while it was written.
bool Decode(const uint8_t* bytes, int32_t length, AppendIntent& intent) {
    using namespace intent_record;
    if (length != static_cast<int32_t>(kSize) ||
        std::memcmp(bytes, kSignature, sizeof kSignature) != 0 ||
        ReadLe32(bytes + kCheck) != AppendedBytesHash(kAppendHashStart, bytes, kCheck) ||
        bytes[kStrayCount] >= kNameRecordSize) {
        return false;
    }
    intent.dataBefore = static_cast<int32_t>(ReadLe32(bytes + kDataBefore));
    intent.namesBefore = static_cast<int32_t>(ReadLe32(bytes + kNamesBefore));
    intent.dataAfter = static_cast<int32_t>(ReadLe32(bytes + kDataAfter));
    intent.namesAfter = static_cast<int32_t>(ReadLe32(bytes + kNamesAfter));
    intent.dataCreated = (bytes[kFlags] & kDataCreated) != 0;
    intent.namesCreated = (bytes[kFlags] & kNamesCreated) != 0;
    intent.strayCount = bytes[kStrayCount];
    std::memcpy(intent.stray, bytes + kStray, kNameRecordSize);
    intent.pictures = ReadLe32(bytes + kPictures);
    intent.dataHash = ReadLe32(bytes + kDataHash);
    intent.namesHash = ReadLe32(bytes + kNamesHash);
    intent.dataFile = {ReadLe64(bytes + kDataDevice), ReadLe64(bytes + kDataInode)};
    intent.namesFile = {ReadLe64(bytes + kNamesDevice), ReadLe64(bytes + kNamesInode)};
    return intent.dataBefore >= 0 && intent.namesBefore >= 0 &&
           intent.namesBefore >= static_cast<int32_t>(intent.strayCount);
}

// One file of the pair while a settle holds it; stream null when the file is missing.
struct HeldFile {
    const char* path;
    DosStream* stream = nullptr;
    int32_t length = 0;
    DosFileIdentity identity;
    ~HeldFile() {
        if (stream != nullptr) StreamClose(stream);
    }
};

void NoteFailure(InterruptedAppend& settled) { NoteFileFailure(settled.failure); }

// Opens and locks the file when it stands, checking that its path still names the file
// locked. Busy when another program holds it or replaced it meanwhile.
AppendSettle Hold(HeldFile& file, InterruptedAppend& settled) {
    if (!DosIsOrdinaryFile(file.path)) return AppendSettle::None;
    if (!DosMayWriteFile(file.path)) return AppendSettle::Forbidden;
    file.stream = StreamOpen(file.path, "rb+");
    if (file.stream == nullptr) {
        NoteFailure(settled);
        return AppendSettle::Failed;
    }
    DosFileIdentity locked;
    DosFileIdentity named;
    if (StreamLock(file.stream, kDosLockExclusive) != 0 ||
        !DosIdentifyStream(file.stream, &locked)) {
        return AppendSettle::Busy;
    }
    // Gone while the lock was waited for: its append ended, or removed what it made.
    if (!DosIdentifyFile(file.path, &named)) {
        StreamClose(file.stream);
        file.stream = nullptr;
        return AppendSettle::None;
    }
    if (!(locked == named)) return AppendSettle::Busy;
    file.identity = locked;
    file.length = StreamLength(file.stream);
    return AppendSettle::None;
}

// Whether the file holds exactly length bytes and those from start hash to hash.
bool Holds(HeldFile& file, int32_t start, int32_t length, uint32_t hash) {
    if (file.stream == nullptr || file.length != length || start < 0 || start > length ||
        StreamSeek(file.stream, start, kSeekSet) != 0) {
        return false;
    }
    uint8_t chunk[kHashChunk];
    uint32_t found = kAppendHashStart;
    for (int32_t left = length - start; left > 0;) {
        const uint32_t want = left < static_cast<int32_t>(kHashChunk)
                                  ? static_cast<uint32_t>(left)
                                  : kHashChunk;
        if (ReadWhole(file.stream, chunk, want) != static_cast<int32_t>(want)) return false;
        found = AppendedBytesHash(found, chunk, want);
        left -= static_cast<int32_t>(want);
    }
    return found == hash;
}

// Back to the length before the append, the covered bytes put back in place first (so that
// no new room is needed on a full disk), and synced.
bool CutBackHeld(HeldFile& file, int32_t lengthBefore, const uint8_t* stray,
                 uint32_t strayCount) {
    if (file.stream == nullptr || file.length <= lengthBefore - static_cast<int32_t>(strayCount)) {
        return true;
    }
    const int32_t start = lengthBefore - static_cast<int32_t>(strayCount);
    const bool restored = strayCount == 0 ||
                          (StreamSeek(file.stream, start, kSeekSet) == 0 &&
                           StreamWrite(stray, 1, strayCount, file.stream) == strayCount &&
                           StreamFlush(file.stream) == 0);
    if (!restored) return false;
    if (file.length > lengthBefore && DosTruncate(file.path, lengthBefore) != 0) return false;
    return StreamSync(file.stream) == 0;
}

// A file the append made goes again: it held nothing before.
bool RemoveMade(HeldFile& file) {
    if (file.stream == nullptr) return true;
    return DosRemove(file.path) == 0 && DosSyncFolder(file.path) == 0;
}

AppendSettle Undo(HeldFile& data, HeldFile& names, const AppendIntent& intent,
                  InterruptedAppend& settled) {
    // The names first, so that they never run ahead of their pictures on the way.
    const bool done =
        (intent.namesCreated
             ? RemoveMade(names)
             : CutBackHeld(names, intent.namesBefore, intent.stray, intent.strayCount)) &&
        (intent.dataCreated ? RemoveMade(data) : CutBackHeld(data, intent.dataBefore, nullptr, 0));
    if (!done) NoteFailure(settled);
    return done ? AppendSettle::Undone : AppendSettle::Failed;
}

// What the prelude alone says: the append had written no byte, but may have made the files
// it names as new. Such a file that stands empty is its own and goes again; one that holds
// bytes came from elsewhere, as the append writes nothing before its record is whole.
AppendSettle UndoMade(HeldFile& data, HeldFile& names, const AppendIntent& prelude,
                      InterruptedAppend& settled) {
    const auto filled = [](const HeldFile& file, bool made) {
        return made && file.stream != nullptr && file.length != 0;
    };
    if (filled(data, prelude.dataCreated) || filled(names, prelude.namesCreated)) {
        return AppendSettle::Replaced;
    }
    const bool done = (!prelude.namesCreated || RemoveMade(names)) &&
                      (!prelude.dataCreated || RemoveMade(data));
    if (!done) NoteFailure(settled);
    return done ? AppendSettle::Undone : AppendSettle::Failed;
}

AppendSettle Decide(HeldFile& data, HeldFile& names, DosStream* record,
                    InterruptedAppend& settled) {
    constexpr int32_t kPreludeSize = static_cast<int32_t>(prelude_record::kSize);
    uint8_t bytes[prelude_record::kSize + intent_record::kSize + 1];
    const int32_t length = ReadWhole(record, bytes, sizeof bytes);
    AppendIntent prelude;
    // A prelude cut short was being written: the append had made no file yet.
    if (!DecodePrelude(bytes, length, prelude)) return AppendSettle::Undone;
    settled.pictures = prelude.pictures;
    settled.madePair = prelude.dataCreated && prelude.namesCreated;
    AppendIntent intent;
    if (!Decode(bytes + kPreludeSize, length - kPreludeSize, intent)) {
        return UndoMade(data, names, prelude, settled);
    }
    // A file that stands but is not the one appended to was put there since, whole.
    const auto replaced = [](const HeldFile& file, const DosFileIdentity& appended) {
        return file.stream != nullptr && !(file.identity == appended);
    };
    if (replaced(data, intent.dataFile) || replaced(names, intent.namesFile)) {
        return AppendSettle::Replaced;
    }
    const int32_t namesStart = intent.namesBefore - static_cast<int32_t>(intent.strayCount);
    if (Holds(data, intent.dataBefore, intent.dataAfter, intent.dataHash) &&
        Holds(names, namesStart, intent.namesAfter, intent.namesHash)) {
        return AppendSettle::Completed;
    }
    return Undo(data, names, intent, settled);
}

// Writes a part of the record at its end and puts it on storage.
bool WriteRecordPart(DosStream* stream, const uint8_t* bytes, size_t size) {
    return StreamWrite(bytes, 1, size, stream) == size && StreamSync(stream) == 0;
}

// The record's stream is the file its path names: a settle did not remove it before the lock.
bool StillNamed(DosStream* stream, const char* path) {
    DosFileIdentity locked;
    DosFileIdentity named;
    return DosIdentifyStream(stream, &locked) && DosIdentifyFile(path, &named) &&
           locked == named;
}

// Makes the record at intentPath and takes its lock, unless another append's stands there:
// an empty record unheld is a prelude never begun, and this append's now.
IntentBegun OpenNewRecord(const char* intentPath, DosStream** record, AppendFailure& failure) {
    *record = nullptr;
    DosStream* stream = StreamOpen(intentPath, "ab");
    if (stream == nullptr) {
        NoteFileFailure(failure);
        return IntentBegun::Failed;
    }
    const bool held = StreamLock(stream, kDosLockExclusive) != 0;
    if (held || !StillNamed(stream, intentPath) || StreamLength(stream) != 0) {
        StreamClose(stream);
        return held ? IntentBegun::Held : IntentBegun::Stands;
    }
    *record = stream;
    return IntentBegun::Begun;
}

// A record begun whose writing failed goes again, the failure noted first.
IntentBegun Abandoned(const char* intentPath, DosStream*& record, AppendFailure& failure) {
    NoteFileFailure(failure);
    DosRemove(intentPath);
    StreamClose(record);
    record = nullptr;
    return IntentBegun::Failed;
}

}  // namespace

uint32_t AppendedBytesHash(uint32_t hash, const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= 16777619u;
    }
    return hash;
}

bool BuildAppendIntentPath(const char* dataPath, char* intentPath, size_t capacity) {
    char real[kPathCapacity];
    const char* beside = dataPath;
    if (DosResolveLinks(dataPath, real, sizeof real) ||
        DosLinkDestination(dataPath, real, sizeof real)) {
        beside = real;
    }
    return BuildPath(intentPath, capacity, beside, PathBaseLength(beside),
                     IntentExtension(dataPath));
}

bool InterruptedAppendStands(const char* dataPath, char* intentPath, size_t capacity) {
    char path[kPathCapacity];
    char stored[kDosNameCapacity];
    if (!BuildAppendIntentPath(dataPath, path, sizeof path) || FileExists(path, stored) == 0) {
        return false;
    }
    if (intentPath != nullptr) {
        BuildPath(path, sizeof path, path, PathFolderLength(path), stored);
        std::snprintf(intentPath, capacity, "%s", path);
    }
    return true;
}

DosStream* WriteAppendIntent(const char* intentPath, const AppendIntent& intent,
                             AppendFailure& failure) {
    DosStream* stream = StreamOpen(intentPath, "wb");
    if (stream == nullptr) {
        NoteFileFailure(failure);
        return nullptr;
    }
    uint8_t prelude[prelude_record::kSize];
    uint8_t bytes[intent_record::kSize];
    EncodePrelude(intent, prelude);
    Encode(intent, bytes);
    if (StreamLock(stream, kDosLockExclusive) == 0 &&
        WriteRecordPart(stream, prelude, sizeof prelude) && DosSyncFolder(intentPath) == 0 &&
        WriteRecordPart(stream, bytes, sizeof bytes)) {
        return stream;
    }
    // Asked before the clean-up's own calls change it.
    NoteFileFailure(failure);
    DosRemove(intentPath);
    StreamClose(stream);
    return nullptr;
}

IntentBegun BeginAppendIntent(const char* intentPath, const AppendIntent& intent,
                              DosStream** record, AppendFailure& failure) {
    const IntentBegun begun = OpenNewRecord(intentPath, record, failure);
    if (begun != IntentBegun::Begun) return begun;
    uint8_t prelude[prelude_record::kSize];
    EncodePrelude(intent, prelude);
    if (WriteRecordPart(*record, prelude, sizeof prelude) && DosSyncFolder(intentPath) == 0) {
        return IntentBegun::Begun;
    }
    return Abandoned(intentPath, *record, failure);
}

IntentBegun BeginWholeAppendIntent(const char* intentPath, const AppendIntent& whole,
                                   DosStream** record, AppendFailure& failure) {
    const IntentBegun begun = OpenNewRecord(intentPath, record, failure);
    if (begun != IntentBegun::Begun) return begun;
    uint8_t bytes[prelude_record::kSize + intent_record::kSize];
    EncodePrelude(whole, bytes);
    Encode(whole, bytes + prelude_record::kSize);
    if (StreamWrite(bytes, 1, sizeof bytes, *record) == sizeof bytes) return IntentBegun::Begun;
    return Abandoned(intentPath, *record, failure);
}

bool CompleteAppendIntent(DosStream* intent, const AppendIntent& whole,
                          AppendFailure& failure) {
    uint8_t bytes[intent_record::kSize];
    Encode(whole, bytes);
    if (WriteRecordPart(intent, bytes, sizeof bytes)) return true;
    NoteFileFailure(failure);
    return false;
}

int RemoveAppendIntent(DosStream* intent, const char* intentPath) {
    const int removed = DosRemove(intentPath);
    StreamClose(intent);
    return removed;
}

AppendSettle SettleInterruptedAppend(const char* dataPath, const char* namesPath,
                                     InterruptedAppend* settled) {
    *settled = InterruptedAppend{};
    if (!InterruptedAppendStands(dataPath, settled->intent, sizeof settled->intent)) {
        return AppendSettle::None;
    }
    // The record first, then the pair, in the order an append takes them.
    HeldFile record{settled->intent};
    HeldFile data{dataPath};
    HeldFile names{namesPath};
    const AppendSettle heldRecord = Hold(record, *settled);
    if (heldRecord != AppendSettle::None) return heldRecord;
    // The append that wrote it removed it before this settle had its lock.
    if (record.stream == nullptr) return AppendSettle::None;
    for (HeldFile* file : {&data, &names}) {
        const AppendSettle held = Hold(*file, *settled);
        if (held != AppendSettle::None) return held;
    }
    if (!DosMayChangeFolder(settled->intent)) return AppendSettle::Forbidden;
    const AppendSettle settle = Decide(data, names, record.stream, *settled);
    if (settle == AppendSettle::Failed) return settle;
    if (DosRemove(settled->intent) != 0) {
        NoteFailure(*settled);
        return AppendSettle::Failed;
    }
    return settle;
}

AppendSettle SettleInterruptedAppendOf(const char* libraryPath, InterruptedAppend* settled) {
    *settled = InterruptedAppend{};
    LibraryFormat format = kDefaultLibraryFormat;
    char data[kPathCapacity];
    char names[kPathCapacity];
    if (!DeriveLibraryPaths(libraryPath, &format, data, names) || !IsSmallPictureFormat(format)) {
        return AppendSettle::None;
    }
    return SettleInterruptedAppend(data, names, settled);
}

void DescribeAppendSettle(AppendSettle settle, const InterruptedAppend& settled, char* text,
                          size_t capacity) {
    char pictures[64];
    if (settled.pictures == 0) {
        std::snprintf(pictures, sizeof pictures, "an interrupted append");
    } else {
        std::snprintf(pictures, sizeof pictures, "an interrupted append of %u %s",
                      static_cast<unsigned>(settled.pictures),
                      settled.pictures == 1 ? "picture" : "pictures");
    }
    switch (settle) {
        case AppendSettle::None:
            std::snprintf(text, capacity, "%s", "");
            return;
        case AppendSettle::Undone:
            std::snprintf(text, capacity, "%s was undone: the library is as before it", pictures);
            return;
        case AppendSettle::Completed:
            std::snprintf(text, capacity,
                          "%s had been written whole: the library is as after it", pictures);
            return;
        case AppendSettle::Replaced:
            std::snprintf(text, capacity,
                          "%s was cut short, but the library's files were replaced since: they "
                          "are left as they are",
                          pictures);
            return;
        case AppendSettle::Busy:
            std::snprintf(text, capacity, "%s",
                          "another program is appending to this library; try again when it "
                          "ends");
            return;
        case AppendSettle::Forbidden:
            std::snprintf(text, capacity,
                          "%s left %s, and you may not change the files it would undo",
                          pictures, settled.intent);
            return;
        case AppendSettle::Failed:
            break;
    }
    std::snprintf(text, capacity, "%s could not be undone (%s); %s stays beside the library",
                  pictures, settled.failure.noRoom ? "the disk is full" : settled.failure.text,
                  settled.intent);
}
