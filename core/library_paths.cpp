// Deriving a library's format and file names from the path of either of its files. Calls
// nothing of the desktop, so that the command-line sheet writer can use it.
#include "core/library_paths.h"

#include <cstring>

#include "core/library_formats.h"
#include "core/path_rules.h"

bool FormatOfLibraryFile(const char* path, LibraryFormat* format) {
    return FormatOfExtension(path + PathBaseLength(path), format);
}

bool DeriveLibraryPaths(const char* path, LibraryFormat* format, char* dataPath,
                        char* namesPath) {
    const size_t baseLength = PathBaseLength(path);
    if (!FormatOfExtension(path + baseLength, format)) *format = kDefaultLibraryFormat;
    const LibraryFormatEntry& names = FormatEntry(*format);
    if (std::strlen(path) >= kPathCapacity ||
        !BuildPath(dataPath, kPathCapacity, path, baseLength, names.dataExtension) ||
        !BuildPath(namesPath, kPathCapacity, path, baseLength, names.namesExtension)) {
        dataPath[0] = '\0';
        namesPath[0] = '\0';
        return false;
    }
    return true;
}
