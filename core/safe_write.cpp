// The policy of replacing a whole file so that a kill or a power cut at any call leaves
// either the old file or the new one, never a mixture, and nothing behind that stays.
#include "core/safe_write.h"

#include <string>
#include <vector>

#include "core/locked_reads.h"

namespace {

void NoteLeftover(const char* path, void* context) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(path);
}

// A run still going holds its new file's lock, so its file is left alone; the lock held here
// while the leftover is checked and removed keeps every other run from the name meanwhile.
void RemoveLeftovers(const char* targetPath, LeftoverCheck isLeftover) {
    std::vector<std::string> leftovers;
    if (DosFindTemporaries(targetPath, NoteLeftover, &leftovers) != 0) return;
    for (const std::string& leftover : leftovers) {
        DosStream* stream = StreamOpenIfUnheld(leftover.c_str());
        if (stream == nullptr) continue;
        if (isLeftover(stream) && StreamStillNamed(stream, leftover.c_str())) {
            DosRemove(leftover.c_str());
        }
        StreamClose(stream);
    }
}

}  // namespace

DosStream* CreateSafeWrite(const char* targetPath, LeftoverCheck isLeftover, char* createdPath,
                           size_t capacity) {
    RemoveLeftovers(targetPath, isLeftover);
    return StreamCreateNew(targetPath, createdPath, capacity);
}

bool SyncSafeWrite(DosStream* stream, const char* replacedPath) {
    if (StreamSync(stream) != 0) return false;
    return replacedPath == nullptr || StreamCopyMode(stream, replacedPath) == 0;
}

SafeWritePlaced PlaceSafeWrite(DosStream*& stream, char* createdPath, const char* targetPath) {
    if (StreamPutInPlace(stream, createdPath, targetPath) != 0) return SafeWritePlaced::NotPlaced;
    createdPath[0] = '\0';
    // The bytes are synced and in place: a failing close can lose nothing of them.
    StreamClose(stream);
    stream = nullptr;
    if (DosSyncFolder(targetPath) != 0) return SafeWritePlaced::NotDurable;
    return SafeWritePlaced::Placed;
}

bool DropSafeWrite(DosStream*& stream, const char* createdPath) {
    const bool removed = createdPath[0] == '\0' || DosRemove(createdPath) == 0;
    if (stream != nullptr) StreamClose(stream);
    stream = nullptr;
    return removed;
}
