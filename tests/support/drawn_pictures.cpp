// Drawing by sampling each pixel's centre against the shape, so that the pictures are the same
// on every machine; the letters come from a small face of our own.
#include "tests/support/drawn_pictures.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Distance from (px, py) to the segment from (x0, y0) to (x1, y1).
double SegmentDistance(double px, double py, double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    // This is the squared length, which is what the projection below has to be divided by.
    const double length = dx * dx + dy * dy;
    // t is how far along the segment the nearest point lies, held to 0 to 1 so that a point past
    // an end is measured to that end. From (0, 0) to (10, 0), the point (13, 4) gives 1.3, held to
    // 1, and a distance of 5. A segment of no length counts as its one point, which avoids
    // dividing by zero.
    const double t =
        length == 0 ? 0 : std::clamp(((px - x0) * dx + (py - y0) * dy) / length, 0.0, 1.0);
    return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

// Each capital as seven rows of five dots.
const std::map<char, const char*>& Face() {
    // Built once, on first use. It holds just the capitals that ClipArtDrawings writes; each
    // string must have 35 characters, because DrawText indexes it as row * 5 + column.
    static const std::map<char, const char*> face = {
        {'A', ".###.#...##...#######...##...##...#"},
        {'E', "######....#....####.#....#....#####"},
        {'H', "#...##...##...#######...##...##...#"},
        {'K', "#...##..#.#.#..##...#.#..#..#.#...#"},
        {'L', "#....#....#....#....#....#....#####"},
        {'R', "####.#...##...#####.#.#..#..#.#...#"},
        {'S', ".#####....#.....###.....#....#####."},
        {'T', "#####..#....#....#....#....#....#.."},
        {'W', "#...##...##...##.#.##.#.##.#.#.#.#."},
        {'Z', "#####....#...#...#...#...#....#####"},
    };
    return face;
}

constexpr int kFaceWidth = 5;
constexpr int kFaceHeight = 7;

}  // namespace

// Every shape here draws through this check, so shapes may hang over an edge and are simply
// clipped. Pixel x = 10 sets bit 0x20 of the row's second byte.
void Drawing::Set(int x, int y) {
    if (x < 0 || y < 0 || x >= static_cast<int>(width) || y >= static_cast<int>(height)) return;
    rows[y * RowBytes() + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

// Inks each pixel whose centre lies within half the thickness of the segment, so the ends are
// round and reach that far past the end points. The limit is inclusive: a level line at y = 5.5 of
// thickness 1 inks one row, but at y = 5 it inks two.
void DrawLine(Drawing& drawing, double x0, double y0, double x1, double y1, double thickness) {
    for (uint32_t y = 0; y < drawing.height; ++y) {
        for (uint32_t x = 0; x < drawing.width; ++x) {
            if (SegmentDistance(x + 0.5, y + 0.5, x0, y0, x1, y1) <= thickness / 2) {
                drawing.Set(static_cast<int>(x), static_cast<int>(y));
            }
        }
    }
}

// A width or height of zero or less draws nothing.
void FillBox(Drawing& drawing, int x, int y, int width, int height) {
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) drawing.Set(column, row);
    }
}

// The border lies wholly inside width x height. The four strips overlap at the corners, which does
// no harm because Set only turns bits on.
void DrawFrame(Drawing& drawing, int x, int y, int width, int height, int thickness) {
    FillBox(drawing, x, y, width, thickness);
    FillBox(drawing, x, y + height - thickness, width, thickness);
    FillBox(drawing, x, y, thickness, height);
    FillBox(drawing, x + width - thickness, y, thickness, height);
}

void DrawRing(Drawing& drawing, double cx, double cy, double outer, double inner) {
    for (uint32_t y = 0; y < drawing.height; ++y) {
        for (uint32_t x = 0; x < drawing.width; ++x) {
            const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // Both radii are inclusive, and an inner radius of 0 excludes nothing, which makes a
            // disc.
            if (r <= outer && r >= inner) drawing.Set(static_cast<int>(x), static_cast<int>(y));
        }
    }
}

void DrawText(Drawing& drawing, int x, int y, const std::string& text, int scale) {
    for (const char c : text) {
        const auto glyph = Face().find(c);
        // A character the face lacks draws nothing but still takes up its place, as a space does.
        if (glyph != Face().end()) {
            for (int row = 0; row < kFaceHeight; ++row) {
                for (int column = 0; column < kFaceWidth; ++column) {
                    if (glyph->second[row * kFaceWidth + column] != '#') continue;
                    FillBox(drawing, x + column * scale, y + row * scale, scale, scale);
                }
            }
        }
        // One empty dot column separates the letters: at scale 2 they start 12 pixels apart.
        x += (kFaceWidth + 1) * scale;
    }
}

std::vector<std::pair<uint32_t, uint32_t>> DotPlaces(uint32_t width, uint32_t height) {
    std::vector<std::pair<uint32_t, uint32_t>> places;
    // Dots keep clear of the edges and stand 7 rows and 9 columns apart, so no two touch. The
    // margin is added on the left of the comparison because height - 3 would wrap for a tiny
    // height.
    for (uint32_t y = 3; y + 3 < height; y += 7) {
        // The start shifts with the row so that the dots do not line up in columns: rows 3, 10, 17
        // and 24 start at x = 6, 5, 4 and 3.
        for (uint32_t x = 3 + y % 4; x + 3 < width; x += 9) places.emplace_back(x, y);
    }
    return places;
}

// Most positions are fractions of the size, so the shapes spread over a picture of any size; fixed
// offsets that fall outside are clipped by Set.
std::vector<NamedDrawing> ClipArtDrawings(uint32_t width, uint32_t height) {
    const double w = width;
    const double h = height;
    std::vector<NamedDrawing> drawings;
    Drawing slants(width, height);
    DrawLine(slants, 2, h - 3, w * 0.45, 2, 1.5);
    DrawLine(slants, 4, h - 2, w - 4, h * 0.55, 3);
    DrawLine(slants, w * 0.5, 3, w - 3, h * 0.45, 2);
    DrawLine(slants, w * 0.55, h * 0.5, w * 0.7, h - 2, 4);
    drawings.push_back({"SLANTS", slants});
    Drawing frames(width, height);
    DrawFrame(frames, 0, 0, static_cast<int>(width), static_cast<int>(height), 1);
    DrawFrame(frames, 3, 3, static_cast<int>(w * 0.45), static_cast<int>(h - 6), 2);
    FillBox(frames, 8, 8, static_cast<int>(w * 0.2), static_cast<int>(h * 0.3));
    for (int y = 6; y + 2 < static_cast<int>(height) - 4; y += 4) {
        const int right = static_cast<int>(width) - 3;
        // y / 4 grows by one with each row of squares, so every other row moves two pixels right:
        // y = 6 gives 1 and a shift, y = 10 gives 2 and none.
        for (int x = static_cast<int>(w * 0.55) + (y / 4 % 2) * 2; x + 2 < right; x += 4) {
            FillBox(frames, x, y, 2, 2);
        }
    }
    drawings.push_back({"FRAMES", frames});
    Drawing dots(width, height);
    // The dots come from DotPlaces itself, so a caller that asks it for the same size gets exactly
    // the pixels inked here.
    for (const auto& [x, y] : DotPlaces(width, height)) {
        dots.Set(static_cast<int>(x), static_cast<int>(y));
    }
    drawings.push_back({"DOTS", dots});
    Drawing letters(width, height);
    DrawText(letters, 2, 2, "ARTWHEEL", 1);
    DrawText(letters, 2, 12, "SKETZ", 2);
    // At scale 3 the letters are 21 rows tall, down to row 50: a picture 40 rows high shows their
    // first ten rows, and one of 51 or more shows them whole.
    if (height >= 40) DrawText(letters, 2, 30, "HAT", 3);
    drawings.push_back({"LETTERS", letters});
    Drawing round(width, height);
    DrawRing(round, w * 0.25, h * 0.5, h * 0.4, 0);
    DrawRing(round, w * 0.7, h * 0.5, h * 0.45, h * 0.3);
    // A small disc stands alone in the ring's hole when the picture is large enough: at height 52
    // the hole's radius is 15.6 against 2.5.
    DrawRing(round, w * 0.7, h * 0.5, 2.5, 0);
    drawings.push_back({"ROUND", round});
    Drawing mixed(width, height);
    DrawFrame(mixed, 1, 1, static_cast<int>(width) - 2, static_cast<int>(height) - 2, 2);
    DrawLine(mixed, 5, h - 5, w - 5, 5, 2);
    DrawRing(mixed, w * 0.3, h * 0.35, h * 0.15, 0);
    DrawText(mixed, static_cast<int>(w * 0.5), static_cast<int>(h * 0.6), "ART", 1);
    mixed.Set(static_cast<int>(w * 0.8), static_cast<int>(h * 0.25));
    drawings.push_back({"MIXED", mixed});
    return drawings;
}
