// The message of settling an interrupted append on opening a library: the data file named,
// then what the settle did to it.
#include "library/settle_interrupted_append.h"

#include <cstdio>

#include "common/program.h"
#include "library/library_paths.h"

AppendSettle SettleInterruptedAppendShown(HWND owner, const char* libraryPath) {
    InterruptedAppend settled;
    const AppendSettle settle = SettleInterruptedAppendOf(libraryPath, &settled);
    if (settle == AppendSettle::None) return settle;
    char line[2 * kPathCapacity];
    DescribeAppendSettle(settle, settled, line, sizeof line);
    char text[4 * kPathCapacity];
    std::snprintf(text, sizeof text, "%s:\n%s.", libraryPath, line);
    MessageBox(owner, text, kDefaultCaption,
               (PairWholeAfter(settle) ? MB_ICONINFORMATION : MB_ICONHAND) | MB_OK);
    return settle;
}
