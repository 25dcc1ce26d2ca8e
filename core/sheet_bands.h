// Composing the bands of the contact sheet in a band buffer of contact_sheet::kBandSize
// bytes: the title band and the cells of a picture band, in the font (kFontSize bytes) given.
#pragma once

#include "platform/windows.h"

// The credit line at the top of every sheet.
const char* SheetCreditLine();

// Draws the title band into a white band: the credit line, a rule, the two lines naming
// the library's files and a heavier rule. A line longer than its row is cut at its end.
void DrawTitleBand(const BYTE* font, BYTE* band, const char* dataPath, const char* namesPath);

// Draws a small picture record (572 bytes, top row first) into cell (0 to 7) of a picture
// band, unchanged, and name below it: the name record as stored, up to its first stop
// character; name holds at most 16 characters and a terminator.
void DrawPictureCell(const BYTE* font, BYTE* band, uint32_t cell, const BYTE* record, const char* name);
