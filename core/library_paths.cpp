// Deriving a library's format and file names from the path of either of its files. Calls
// nothing of the desktop, so that the command-line sheet writer can use it.
#include "core/library_paths.h"

#include <cstring>

#include "common/picture_records.h"
#include "core/path_rules.h"

namespace {

// The first row of the extension table that names this extension, data file first.
bool FormatOfExtension(const char* extension, LibraryFormat* format) {
    for (int16_t row = OldPrintShop; row <= PrintPartner; ++row) {
        const LibraryExtensions& names = kLibraryExtensions[row];
        if (SameTextIgnoringAsciiCase(extension, names.data) ||
            SameTextIgnoringAsciiCase(extension, names.names)) {
            *format = static_cast<LibraryFormat>(row);
            return true;
        }
    }
    return false;
}

}  // namespace

bool FormatOfLibraryFile(const char* path, LibraryFormat* format) {
    return FormatOfExtension(path + PathBaseLength(path), format);
}

bool DeriveLibraryPaths(const char* path, LibraryFormat* format, char* dataPath,
                        char* namesPath) {
    const size_t baseLength = PathBaseLength(path);
    if (!FormatOfExtension(path + baseLength, format)) *format = OldPrintShop;
    const LibraryExtensions& names = kLibraryExtensions[*format];
    if (std::strlen(path) >= kPathCapacity ||
        !BuildPath(dataPath, kPathCapacity, path, baseLength, names.data) ||
        !BuildPath(namesPath, kPathCapacity, path, baseLength, names.names)) {
        dataPath[0] = '\0';
        namesPath[0] = '\0';
        return false;
    }
    return true;
}
