// The client area of a window: its size from the frame, caption and menu bar, its pixels,
// and the invalid area that WM_PAINT and WM_ERASEBKGND work from. Private to the core.
#pragma once

#include "platform/core/records.h"

RECT MakeRect(int left, int top, int right, int bottom);
bool IsEmptyRect(const RECT& rect);
RECT IntersectRects(const RECT& a, const RECT& b);
RECT UnionRects(const RECT& a, const RECT& b);
RECT ClientRectOf(const WindowRecord& window);

// Sizes the client area from the window rectangle and style, keeping the pixels that still
// fit; new pixels are white.
void UpdateClientArea(WindowRecord& window);
void ResizeSurface(WindowRecord& window, int16_t width, int16_t height);

// Adds to the invalid area, clipped to the client area.
void AddInvalidArea(WindowRecord& window, const RECT* rect, bool erase);

// Fills a rectangle of the client pixels and tells the backend.
void FillSurface(WindowRecord& window, const RECT& area, COLORREF colour);

// Where a window's client area starts, in the coordinates of its window rectangle.
POINT ClientOrigin(const WindowRecord& window);
