// The policy of replacing a whole file so that a kill or a power cut at any call leaves
// either the old file or the new one, never a mixture, and nothing behind that stays.
#include "core/safe_write.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/path_rules.h"

namespace {

void NoteLeftover(const char* path, void* context) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(path);
}

// Clears away, by the one call every program clears leftovers with, the files under
// targetPath's temporary names that no run holds and that isLeftover accepts; a run still
// going holds its new file's lock, so its file is left alone. The folder is opened only when
// there is something to clear.
void RemoveLeftovers(const char* targetPath, LeftoverCheck isLeftover) {
    std::vector<std::string> leftovers;
    if (DosFindTemporaries(targetPath, NoteLeftover, &leftovers) != 0 || leftovers.empty()) return;
    const std::string folderPath = PathFolder(targetPath);
    DosFolder* folder = nullptr;
    if (DosOpenFolder(folderPath.empty() ? "." : folderPath.c_str(), false, &folder) != 0) return;
    for (const std::string& leftover : leftovers) {
        DosRemoveLeftoverIn(folder, leftover.c_str() + folderPath.size(), isLeftover);
    }
    DosCloseFolder(folder);
}

}  // namespace

DosStream* CreateSafeWrite(const char* targetPath, LeftoverCheck isLeftover, char* createdPath,
                           size_t capacity, bool clearLeftovers) {
    if (clearLeftovers) RemoveLeftovers(targetPath, isLeftover);
    return StreamCreateNew(targetPath, createdPath, capacity);
}

bool SyncSafeWrite(DosStream* stream, const char* replacedPath) {
    return StreamSync(stream) == 0 && GiveSafeWriteMode(stream, replacedPath);
}

bool GiveSafeWriteMode(DosStream* stream, const char* replacedPath) {
    return replacedPath == nullptr || StreamCopyMode(stream, replacedPath) == 0;
}

SafeWritePlaced PlaceSafeWrite(DosStream*& stream, char* createdPath, const char* targetPath,
                               bool syncFolder) {
    if (StreamPutInPlace(stream, createdPath, targetPath) != 0) return SafeWritePlaced::NotPlaced;
    createdPath[0] = '\0';
    // The bytes are synced and in place: a failing close can lose nothing of them.
    StreamClose(stream);
    stream = nullptr;
    if (syncFolder && DosSyncFolder(targetPath) != 0) return SafeWritePlaced::NotDurable;
    return SafeWritePlaced::Placed;
}

bool DropSafeWrite(DosStream*& stream, const char* createdPath) {
    const bool removed = createdPath[0] == '\0' || DosRemove(createdPath) == 0;
    if (stream != nullptr) StreamClose(stream);
    stream = nullptr;
    return removed;
}

bool IsTemporaryName(const std::string& name) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const size_t n = name.size();
    return n > 4 && name[n - 4] == '.' && name[n - 3] == '$' && digit(name[n - 2]) &&
           digit(name[n - 1]);
}

namespace {

// NAME.$00 to NAME.$99 for name, as the file services make them beside a path.
std::string TemporaryName(const std::string& name, int number) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, ".$%02d", number);
    return name.substr(0, PathBaseLength(name.c_str())) + suffix;
}

// The first free temporary name; one that another run took since the listing is passed by.
DosStream* CreateTemporaryIn(DosFolder* folder, const std::string& name,
                             SafeWriteNameTaken taken, void* context, std::string& created) {
    for (int number = 0; number < kDosTemporaryNames; ++number) {
        created = TemporaryName(name, number);
        if (taken(created.c_str(), context)) continue;
        if (DosStream* stream = StreamCreateIn(folder, created.c_str())) return stream;
    }
    return nullptr;
}

}  // namespace

DosStream* CreateSafeWriteIn(DosFolder* folder, const std::string& name, bool replacing,
                             SafeWriteNameTaken taken, void* context, std::string& temporary) {
    temporary.clear();
    if (!replacing) {
        if (DosStream* stream = StreamCreateUnnamedIn(folder)) return stream;
    }
    return CreateTemporaryIn(folder, name, taken, context, temporary);
}

bool MayReplaceIn(DosFolder* folder, const std::string& existing, DosStream* newFile) {
    if (!DosMayWriteFileIn(folder, existing.c_str())) return false;
    return newFile == nullptr || StreamCopyModeIn(newFile, folder, existing.c_str()) == 0;
}

int PlaceSafeWriteIn(DosFolder* folder, DosStream* stream, const std::string& temporary,
                     const std::string& name, const std::string& existing) {
    if (temporary.empty()) return StreamNameIn(stream, folder, name.c_str());
    if (existing.empty()) return DosRenameIn(folder, temporary.c_str(), name.c_str());
    return DosReplaceFileIn(folder, temporary.c_str(), existing.c_str());
}

bool DropSafeWriteIn(DosFolder* folder, const std::string& temporary) {
    return temporary.empty() || DosRemoveIn(folder, temporary.c_str()) == 0;
}
