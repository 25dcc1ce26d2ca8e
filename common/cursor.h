// The hour-glass shown while a command works and the arrow put back when it is done; both
// are system cursors, as the window class sets none of its own.
#pragma once

#include "platform/windows.h"

inline void ShowWaitCursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }
inline void ShowArrowCursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }
