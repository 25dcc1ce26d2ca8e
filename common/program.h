// Program-wide values that the start-up creates and the teardown destroys: the handles,
// the drawing origin of the picture area, the font, the shared text buffer and the captions.
//
// The desktop program's own: app/ sets them at start-up; the window-free core never reads
// them, and the command-line programs have none of their own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/maker.h"
#include "common/path_capacity.h"
#include "platform/windows.h"


// The text buffer that commands use in turn; large enough for a message around a full path.
constexpr size_t kSharedTextSize = 384 + kPathCapacity;

constexpr int16_t kPictureAreaSize = 400;

extern HINSTANCE gInstance;
extern HWND gMainWindow;  // null before CreateWindow returns and once the loop has ended
extern HDC gHeldDC;       // the main window's device context, held for the program's life
extern HACCEL gAccelerators;
extern HGLOBAL gFontResource;
extern const BYTE* gFontData;  // 4,096 bytes of MYFONT glyphs, or null
extern int16_t gOriginX;       // top-left corner of the picture area in client coordinates
extern int16_t gOriginY;
extern char gSharedText[kSharedTextSize];

// "ARTWHEEL" and the credit line: the main window's title while no library is open and
// the caption of the program's message boxes.
extern const char* const kDefaultCaption;

// Shown system-modal with the stop icon whenever the program's own memory cannot be had.
extern const char* const kMemoryAllocationError;
