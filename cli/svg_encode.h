// Tracing a one-bit picture into an SVG drawing in memory through potrace's library: the
// outlines of the ink as black filled paths on a transparent ground, at the picture's size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/png_encode.h"
#include "platform/windows.h"

// How every drawing is traced, as --help says. No speck is dropped, however small: a single
// dot is often an eye or a star. potrace keeps a bend as a corner when its measure of the
// bend (0 to 4/3) reaches the threshold: at 0.7 frames, boxes and letters keep their corners
// while the stairs of slants and circles become smooth curves (its default of 1 rounds the
// corners of letters; below 0.6 circles get corners). Neighbouring curves are joined into
// one where that strays no further than the tolerance, in pixels.
inline constexpr int kTraceSpeckArea = 0;
inline constexpr double kTraceCornerThreshold = 0.7;
inline constexpr double kTraceCurveTolerance = 0.2;

// Puts the SVG drawing of picture into svg: a viewBox of its width and its height times
// rowRepeat (2 draws a .GPH picture as the window shows it), titled with title
// (UTF-8). The same picture gives the same bytes. False when potrace fails (no memory).
bool EncodeSvg(const OneBitPicture& picture, uint32_t rowRepeat, const std::string& title,
               std::vector<BYTE>& svg);

// The name of a picture's drawing beside its image file: NNNN-NAME.svg for NNNN-NAME.png.
std::string DrawingFileName(const std::string& imageFileName);
