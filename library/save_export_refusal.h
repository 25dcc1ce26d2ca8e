// The guard that Save to Library and the contact-sheet export share: both need a loaded
// small-picture library, and both refuse in the same words when there is none.
#pragma once

#include "platform/windows.h"

// True when a library of one of the three small-picture formats is loaded.
bool SmallPictureLibraryLoaded();
// Shows the save/export refusal with the stop icon, owned by window.
void ShowSaveExportRefusal(HWND window);
