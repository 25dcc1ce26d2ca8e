// The two system cursors, the arrow and the hour-glass, and setting the cursor shape.
#include "platform/core/backend.h"
#include "platform/core/records.h"

// Hands out pointers to two static records, so a cursor is recognised by its address and never
// freed.
constinit static CursorRecord gArrow{IDC_ARROW.id};
constinit static CursorRecord gWait{IDC_WAIT.id};

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
    if (instance != nullptr) return nullptr;
    if (name == IDC_ARROW) return &gArrow;
    if (name == IDC_WAIT) return &gWait;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    // Any other handle is not dereferenced: it is logged as 0, clears the current cursor and does
    // not reach the backend.
    bool known = cursor == &gArrow || cursor == &gWait;
    LogCall("SetCursor(" + std::to_string(known ? cursor->systemId : 0) + ")");
    HCURSOR previous = Core().cursor;
    Core().cursor = known ? cursor : nullptr;
    if (known) BackendSetCursor(cursor->systemId);
    return previous;
}
