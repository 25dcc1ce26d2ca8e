// Save to Library: appends the picture on show and its name to an "Old PrintShop" .DAT/.NAM
// pair that the user picks or names, creating the pair when it is new.
#pragma once

#include <cstdint>

#include "platform/windows.h"

// Reports everything in message boxes; changes nothing of the open library. Always 0.
int16_t SaveToLibrary(HWND window);
