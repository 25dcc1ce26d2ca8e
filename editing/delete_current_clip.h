// Delete Current Clip: removes the picture on show and its name from an "Old PrintShop"
// library, rewriting the pair through backup files, and opens the library again.
#pragma once

#include <cstdint>

#include "platform/windows.h"

// Reports everything in message boxes. Always 0.
int16_t DeleteCurrentClip(HWND window);
