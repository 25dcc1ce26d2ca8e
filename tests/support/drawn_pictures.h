// One-bit pictures drawn for the tests as clip art is drawn: slanted lines, frames, single
// dots, discs and rings, and letter-like strokes, at any size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/library_files.h"

// A picture of width x height pixels (width a multiple of 8), top row first, bit 7 the
// leftmost pixel, a set bit ink: the layout of every format's stored rows.
struct Drawing {
    uint32_t width;
    uint32_t height;
    Bytes rows;

    Drawing(uint32_t w, uint32_t h) : width(w), height(h), rows(w / 8 * h, 0) {}
    uint32_t RowBytes() const { return width / 8; }
    bool Ink(uint32_t x, uint32_t y) const {
        return (rows[y * RowBytes() + x / 8] >> (7 - x % 8)) & 1;
    }
    void Set(int x, int y);  // outside the picture: nothing
};

// A straight line from (x0, y0) to (x1, y1), thickness pixels across.
void DrawLine(Drawing& drawing, double x0, double y0, double x1, double y1, double thickness);
// A rectangle's border, thickness pixels wide, its top-left pixel at (x, y).
void DrawFrame(Drawing& drawing, int x, int y, int width, int height, int thickness);
void FillBox(Drawing& drawing, int x, int y, int width, int height);
// A disc, or a ring when inner is above 0.
void DrawRing(Drawing& drawing, double cx, double cy, double outer, double inner);
// Text in a blocky 5 x 7 face of capitals, each dot scale pixels square, starting at (x, y).
void DrawText(Drawing& drawing, int x, int y, const std::string& text, int scale);

// The pictures a faithful tracer must keep, each at width x height: its name and drawing.
struct NamedDrawing {
    std::string name;
    Drawing drawing;
};
// SLANTS (lines at several slopes and widths), FRAMES (borders one and two pixels wide, a
// box, a checker of two-pixel squares), DOTS (single pixels apart), LETTERS (text-like
// strokes one and two pixels wide), ROUND (discs and rings), and MIXED (some of each).
std::vector<NamedDrawing> ClipArtDrawings(uint32_t width, uint32_t height);

// The pixels where each single dot of DOTS stands, for that size.
std::vector<std::pair<uint32_t, uint32_t>> DotPlaces(uint32_t width, uint32_t height);
