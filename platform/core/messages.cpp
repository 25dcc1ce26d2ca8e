// The message queue and loop: posting and sending, GetMessage's order (posted messages,
// the quit message, paints, then input), dispatching and the default window procedure.
#include <utility>

#include "platform/core/backend.h"
#include "platform/core/desktop_hooks.h"
#include "platform/core/window_area.h"

constexpr WPARAM kInputEndedExitCode = 0xFFFF;
constexpr LRESULT kErased = 1;

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window != nullptr && LiveWindow(window) == nullptr) return FALSE;
    Core().queue.push_back(MSG{window, message, wParam, lParam});
    return TRUE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = LiveWindow(window);
    if (record == nullptr) return 0;
    if (record->dialog != nullptr) {
        DLGPROC procedure = record->dialog->procedure;
        return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
    }
    if (record->procedure == nullptr) return DefWindowProc(window, message, wParam, lParam);
    return record->procedure(window, message, wParam, lParam);
}

void PostQuitMessage(int16_t exitCode) {
    LogCall("PostQuitMessage(" + std::to_string(exitCode) + ")");
    Core().quitPending = true;
    Core().quitCode = exitCode;
}

static WindowRecord* WindowNeedingPaint() {
    for (const auto& record : Core().windows) {
        if (record->alive && record->visible && record->invalid) return record.get();
    }
    return nullptr;
}

static bool TakePosted(MSG* message) {
    auto& queue = Core().queue;
    if (queue.empty()) return false;
    *message = queue.front();
    queue.erase(queue.begin());
    return true;
}

static bool TakePaint(MSG* message) {
    WindowRecord* window = WindowNeedingPaint();
    if (window == nullptr) return false;
    *message = MSG{window, WM_PAINT, 0, 0};
    return true;
}

// The program asks for every message of every window, so the filters are not applied.
BOOL GetMessage(MSG* message, HWND /*window*/, UINT /*filterMin*/, UINT /*filterMax*/) {
    MSG taken{};
    for (;;) {
        if (TakePosted(&taken)) break;
        if (Core().quitPending) {
            Core().quitPending = false;
            taken = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(Core().quitCode), 0};
            break;
        }
        if (TakePaint(&taken)) break;
        if (!BackendWaitForInput()) {
            taken = MSG{nullptr, WM_QUIT, kInputEndedExitCode, 0};
            break;
        }
    }
    if (message != nullptr) *message = taken;
    return taken.message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* /*message*/) {
    // Nothing in the program reads WM_CHAR, so keys are not turned into characters.
    return FALSE;
}

LRESULT DispatchMessage(const MSG* message) {
    if (message == nullptr || message->hwnd == nullptr) return 0;
    return SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

bool CoreDispatchOnePending() {
    MSG message{};
    if (!TakePosted(&message) && !TakePaint(&message)) return false;
    DispatchMessage(&message);
    return true;
}

// Fills the area being painted, or the invalid area outside BeginPaint, with the class brush.
static LRESULT EraseBackground(WindowRecord& window) {
    HBRUSH brush =
        window.windowClass != nullptr ? window.windowClass->fields.hbrBackground : nullptr;
    GdiObjectRecord* record = LiveGdiObject(brush);
    if (record == nullptr || record->kind != GdiKind::Brush) return 0;
    FillSurface(window, window.painting ? window.paintRect : window.invalidRect, record->colour);
    return kErased;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    WindowRecord* record = LiveWindow(window);
    if (record == nullptr) return 0;
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        case WM_ERASEBKGND:
            return EraseBackground(*record);
        case WM_PAINT: {
            // Validates, so that a window that does not paint is not asked again and again.
            PAINTSTRUCT paint{};
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            return 0;
    }
}
