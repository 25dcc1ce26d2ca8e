// Opening a library by the extension of the chosen file, and closing it again. Both act on
// the one library record; CloseLibrary may be called at any time.
#pragma once

#include <cstdint>

#include "common/library_state.h"

// 0 when the library is open, -1 after a failure whose message has been shown. Always
// closes the previous library first.
int16_t OpenPictureLibrary(const char* path);
void CloseLibrary();
