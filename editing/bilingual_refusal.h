// The refusal every command that writes into a library shows for a library tied to a
// bilingual support set, in the same words.
#pragma once

#include "platform/windows.h"

// Shows the bilingual refusal with the stop icon, owned by window.
void ShowBilingualRefusal(HWND window);
