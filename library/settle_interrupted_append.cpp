// The message of settling an interrupted append on opening a library: the data file named,
// then what the settle did to it.
#include "library/settle_interrupted_append.h"

#include <cstdio>

#include "common/program.h"
#include "core/file_exists.h"
#include "core/library_paths.h"
#include "core/path_rules.h"

AppendSettle SettleInterruptedAppendShown(HWND owner, const char* libraryPath) {
    InterruptedAppend settled;
    const AppendSettle settle = SettleInterruptedAppendOf(libraryPath, &settled);
    if (settle == AppendSettle::None) return settle;
    char line[2 * kPathCapacity];
    DescribeAppendSettle(settle, settled, line, sizeof line);
    // The data file as the file system spells it, whichever file of the library was chosen.
    LibraryFormat format = kDefaultLibraryFormat;
    char data[kPathCapacity];
    char names[kPathCapacity];
    char stored[kDosNameCapacity];
    const char* named = libraryPath;
    if (DeriveLibraryPaths(libraryPath, &format, data, names)) {
        named = data;
        if (FileExists(data, stored) == 1) {
            BuildPath(data, sizeof data, data, PathFolderLength(data), stored);
        }
    }
    char text[4 * kPathCapacity];
    std::snprintf(text, sizeof text, "%s:\n%s.", named, line);
    MessageBox(owner, text, kDefaultCaption,
               (PairWholeAfter(settle) ? MB_ICONINFORMATION : MB_ICONHAND) | MB_OK);
    return settle;
}
