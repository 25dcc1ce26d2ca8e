// Making and destroying window records, shared by CreateWindow and the dialog manager.
// Private to the core.
#pragma once

#include "platform/core/records.h"

WindowRecord& NewWindowRecord();
// Sends WM_DESTROY, then destroys the window's children and menu; the record stays.
void DestroyWindowRecord(WindowRecord& window);
void DestroyMenuTree(HMENU menu);
