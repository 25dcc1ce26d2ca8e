// The program-wide handles, the drawing origin, the shared text buffer and the fixed texts
// that name the program.
#include "common/program.h"

HINSTANCE gInstance = nullptr;
HWND gMainWindow = nullptr;
HDC gHeldDC = nullptr;
HACCEL gAccelerators = nullptr;
HGLOBAL gFontResource = nullptr;
const BYTE* gFontData = nullptr;
int16_t gOriginX = 0;
int16_t gOriginY = 0;
char gSharedText[kSharedTextSize];

const char* const kDefaultCaption = "ARTWHEEL - a viewer for classic monochrome clip art";
const char* const kMemoryAllocationError = "Memory Allocation Error!";
