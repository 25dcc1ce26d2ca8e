// Painting the picture area: the splash picture while nothing is loaded, otherwise the
// current picture centred with its number above and its name below.
#pragma once

#include <cstdint>

#include "platform/windows.h"

// The WM_PAINT branch of the main window; returns 0.
LRESULT PaintMainWindow(HWND window);
void DrawCurrentPicture(uint16_t index, int16_t width, int16_t height);
void ClearWindow(HWND window, HDC dc, COLORREF colour);
