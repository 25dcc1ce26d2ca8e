// The test for an existing ordinary file, which also gives the name the file system stores
// for it: the caption and the export's proposed name show that spelling, not the typed one.
#include <cstring>

#include "core/file_exists.h"
#include "platform/dos.h"

int16_t FileExists(const char* path, char* foundName) {
    if (path == nullptr || path[0] == '\0') {
        return 0;
    }
    DosFindData found;
    if (DosFindFirst(path, 0, &found) != 0) {
        return 0;
    }
    if (foundName != nullptr) {
        const size_t length = strnlen(found.name, kDosNameCapacity - 1);
        std::memcpy(foundName, found.name, length);
        foundName[length] = '\0';
    }
    return 1;
}
