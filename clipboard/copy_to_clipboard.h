// Copy, ThinCopy and SmallCopy: the picture on show as a CF_DIB block of full, half or
// quarter area.
#pragma once

#include <cstdint>

#include "common/commands.h"
#include "platform/windows.h"

// 0 when the block was built, -1 after an out-of-memory message.
int16_t CopyToClipboard(HWND window, WPARAM command);
