// The font of artwheel-sheet, which has no resources to load it from: the MYFONT bytes,
// built into the program.
#pragma once

#include "core/render_font_text.h"
#include "platform/windows.h"

extern const BYTE* const kSheetFont;  // kFontSize bytes
