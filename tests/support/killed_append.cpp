// Remains of a killed append written by hand: the record an append writes first, then the
// part of its picture and name it had written.
#include "tests/support/killed_append.h"

#include "common/names_table.h"
#include "common/picture_records.h"
#include "common/program.h"
#include "core/interrupted_append.h"
#include "tests/support/library_files.h"

// Reads both files, writes an intent that describes the whole append, then rewrites the files with
// as much as the append had written at the chosen point. With hold, the caller takes over the open
// stream and must close it. Null also comes back when the record's path cannot be built, and then
// neither file has changed.
DosStream* LeaveKilledAppend(const std::string& dataPath, const std::string& namesPath,
                             KilledAt at, bool hold) {
    const Bytes picture = PatternedSmallPicture(90);
    const Bytes name = NameRecord("KIWI", 0);
    const Bytes data = ReadFileBytes(dataPath);
    const Bytes names = ReadFileBytes(namesPath);
    AppendIntent intent;
    // The sizes are those from before the append, and the sizes after add one picture and one
    // name, whichever point the append is killed at.
    intent.dataBefore = static_cast<int32_t>(data.size());
    intent.namesBefore = static_cast<int32_t>(names.size());
    intent.dataAfter = intent.dataBefore + static_cast<int32_t>(kSmallPictureSize);
    intent.namesAfter = intent.namesBefore + static_cast<int32_t>(kNameRecordSize);
    intent.pictures = 1;
    // The hashes cover the full picture and name, even where only half the picture is written
    // below.
    intent.dataHash = AppendedBytesHash(kAppendHashStart, picture.data(), picture.size());
    intent.namesHash = AppendedBytesHash(kAppendHashStart, name.data(), name.size());
    DosIdentifyFile(dataPath.c_str(), &intent.dataFile);
    DosIdentifyFile(namesPath.c_str(), &intent.namesFile);
    char record[kPathCapacity];
    if (!BuildAppendIntentPath(dataPath.c_str(), record, sizeof record)) return nullptr;
    AppendFailure failure;
    DosStream* stream = WriteAppendIntent(record, intent, failure);
    if (at == KilledAt::Pictures) {
        // Half the picture follows the old data, and the names file stays as it was.
        WriteFileBytes(dataPath, Concatenated({data, Truncated(picture, kSmallPictureSize / 2)}));
    } else {
        WriteFileBytes(dataPath, Concatenated({data, picture}));
        WriteFileBytes(namesPath, Concatenated({names, name}));
    }
    if (hold) return stream;
    if (stream != nullptr) StreamClose(stream);
    return nullptr;
}
