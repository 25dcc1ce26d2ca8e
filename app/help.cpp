// The Help command, which opens the help document at its index, and the closing of the help
// viewer at exit.
#include "app/help.h"

#include "common/cursor.h"
#include "app/main_window.h"

int16_t gHelpOpened = 0;

int16_t ShowHelp(HWND window) {
    ShowWaitCursor();
    // Each request overwrites the flag, so a refused request after an accepted one means
    // no HELP_QUIT at exit.
    gHelpOpened = WinHelp(window, kHelpFileName, HELP_INDEX, 0);
    ShowArrowCursor();
    return 0;
}

void QuitHelp(HWND window) {
    if (gHelpOpened != 0) WinHelp(window, kHelpFileName, HELP_QUIT, 0);
    gHelpOpened = 0;
}
