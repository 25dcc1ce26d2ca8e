// The help document's name and the closing of the help viewer when the main window goes.
// The viewer is closed only when the last request to open it was accepted.
#pragma once

#include "platform/windows.h"

// Named without a directory: the help viewer looks for it in its own way.
inline constexpr const char kHelpFileName[] = "ARTWHEEL.HLP";

// Closes the help viewer when the last help request was accepted, and forgets it.
void QuitHelp(HWND window);
