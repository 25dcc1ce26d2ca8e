// Message boxes: logged, given the system's default title when the caption is null, and
// answered by the backend.
#include "platform/core/backend.h"
#include "platform/core/desktop_hooks.h"
#include "platform/core/records.h"

int16_t MessageBox(HWND owner, const char* text, const char* caption, UINT flags) {
    std::string shown = text != nullptr ? text : "";
    LogCall("MessageBox(" + shown + ")");
    Core().messageBoxNullCaption = caption == nullptr;
    int16_t answer = BackendMessageBox(owner, shown, caption != nullptr ? caption : "Error", flags);
    Core().messageBoxNullCaption = false;
    return answer;
}

bool CoreMessageBoxCaptionWasNull() { return Core().messageBoxNullCaption; }
