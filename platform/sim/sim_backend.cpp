// The sim's answers to what the core tells a desktop about windows: nothing is shown, so
// these only keep quiet; the pixels stay in the core for tests to read.
#include "platform/core/backend.h"

void BackendWindowCreated(HWND /*window*/) {}
void BackendWindowDestroyed(HWND /*window*/) {}
void BackendWindowShown(HWND /*window*/, int /*showCommand*/) {}
void BackendWindowTextChanged(HWND /*window*/) {}
void BackendMenuChanged(HWND /*window*/) {}
void BackendSurfaceChanged(HWND /*window*/, const RECT& /*area*/) {}
