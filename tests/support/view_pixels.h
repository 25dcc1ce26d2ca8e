// Pixel checks of the picture area for the painting, Load Library and whole-session tests:
// a small or PrintPartner picture, a text in the system font, the splash, a colour's absence.
//
// Each check compares every pixel it names, clipped to the window's client area.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/inspect.h"
#include "platform/windows.h"
#include "tests/support/colours.h"

// A stored 88 x 52 small picture shown doubled both ways with its top-left corner at (x, y).
testing::AssertionResult SmallPictureShownAt(const SurfaceView& surface, int x, int y,
                                             const std::vector<uint8_t>& picture);
// A PrintPartner bitmap (rows of bytesPerRow bytes, top first) shown with every row doubled
// and its top-left corner at (x, y), which may lie outside the client area.
testing::AssertionResult PartnerPictureShownAt(const SurfaceView& surface, int x, int y,
                                               const std::vector<uint8_t>& bitmap, int rows,
                                               int bytesPerRow);
// text drawn at (x, y) in ink on the default white background, one 8 x 16 cell a byte, with
// the glyphs of the program's font.
testing::AssertionResult TextShownAt(const SurfaceView& surface, int x, int y,
                                     const std::string& text, COLORREF ink);
// No pixel of that colour inside area (right and bottom exclusive).
testing::AssertionResult ColourAbsent(const SurfaceView& surface, const RECT& area,
                                      COLORREF colour);
// Every pixel outside the given areas (right and bottom exclusive) is white.
testing::AssertionResult WhiteOutside(const SurfaceView& surface, const std::vector<RECT>& areas);
// The splash bitmap "MyBmp" shown with its top-left corner at (x, y).
testing::AssertionResult SplashShownAt(HWND window, int x, int y);

// The rectangle of that size from (x, y); the cells a text of that many bytes takes.
RECT Area(int x, int y, int width, int height);
RECT TextCells(int x, int y, int length);

// The client area's pixels, for comparing a whole screen before and after.
std::vector<COLORREF> SurfacePixels(const SurfaceView& surface);
