// Window classes and windows: registration, creation with its geometry, showing, text,
// style, rectangles, invalidation and destruction.
#include <algorithm>
#include <cstring>

#include "platform/core/backend.h"
#include "platform/core/window_area.h"
#include "platform/core/window_life.h"

// Keeps window classes and windows as records in the lists held by Core(), and hands out the
// address of a window's record as its HWND. A class must be registered before CreateWindow can
// find it; creation then fills the record, sizes its client area, tells the backend and sends
// WM_CREATE. Destruction marks a record dead but leaves it in the list, which is why handles are
// looked up through LiveWindow before use. Showing and invalidating add to the area that
// UpdateWindow later has painted.
static const WindowClassRecord* FindClass(const char* name) {
    // An integer resource name is not a pointer to text, so it must not reach the comparison.
    if (name == nullptr || IS_INTRESOURCE(name)) return nullptr;
    for (const auto& record : Core().classes) {
        if (EqualsIgnoringAsciiCase(record->name, name)) return record.get();
    }
    return nullptr;
}

ATOM RegisterClass(const WNDCLASS* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        IS_INTRESOURCE(windowClass->lpszClassName)) {
        return 0;
    }
    LogCall(std::string("RegisterClass(") + windowClass->lpszClassName + ")");
    // Names that differ in ASCII case alone count as duplicates.
    if (FindClass(windowClass->lpszClassName) != nullptr) return 0;
    auto record = std::make_unique<WindowClassRecord>();
    record->fields = *windowClass;
    record->name = windowClass->lpszClassName;
    record->fields.lpszClassName = nullptr;  // the caller's text need not outlive the call
    record->fields.lpszMenuName = nullptr;
    Core().classes.push_back(std::move(record));
    // The first class gets 0xC000, the second 0xC001. FindClass refuses such an integer as a name,
    // so CreateWindow needs the class's text.
    return static_cast<ATOM>(0xC000 + Core().classes.size() - 1);
}

WindowRecord& NewWindowRecord() {
    // The list owns each record through a pointer, so its address, the HWND, holds when the list
    // grows.
    Core().windows.push_back(std::make_unique<WindowRecord>());
    WindowRecord& window = *Core().windows.back();
    window.alive = true;
    return window;
}

static void MakeVisible(WindowRecord& window) {
    // Showing a visible window again adds nothing to repaint.
    if (window.visible) return;
    window.visible = true;
    AddInvalidArea(window, nullptr, true);
}

HWND CreateWindow(const char* className, const char* title, DWORD style, int16_t x, int16_t y,
                  int16_t width, int16_t height, HWND parent, HMENU menu, HINSTANCE instance,
                  void* /*createParam*/) {
    LogCall("CreateWindow(" + ResourceNameText(className) + ")");
    const WindowClassRecord* windowClass = FindClass(className);
    if (windowClass == nullptr) return nullptr;
    WindowRecord& window = NewWindowRecord();
    window.className = windowClass->name;
    window.windowClass = windowClass;
    window.procedure = windowClass->fields.lpfnWndProc;
    window.instance = instance;
    window.text = title != nullptr ? title : "";
    // WS_VISIBLE is held back until WM_CREATE has returned, so the handler runs with the window
    // still hidden.
    window.style = style & ~WS_VISIBLE;
    // Right and bottom are exclusive edges: x 10 and width 100 give left 10 and right 110.
    window.windowRect = MakeRect(x, y, x + width, y + height);
    window.parent = LiveWindow(parent);
    // For a child window this argument carries its id, as in Windows, so it is not looked up as a
    // menu.
    window.menu = (style & WS_CHILD) ? nullptr : LiveMenu(menu);
    // Needs the rectangle, style and menu set above, and comes before WM_CREATE so that the
    // handler can ask for the client size.
    UpdateClientArea(window);
    BackendWindowCreated(&window);
    // No CREATESTRUCT: a 32-bit lParam cannot point to one, and the program reads none.
    if (window.procedure != nullptr && window.procedure(&window, WM_CREATE, 0, 0) == -1) {
        // The refused window still gets WM_DESTROY, unless its handler has already destroyed it.
        DestroyWindowRecord(window);
        return nullptr;
    }
    // The WM_CREATE handler may have destroyed the window without returning -1.
    if ((style & WS_VISIBLE) && window.alive) {
        window.style |= WS_VISIBLE;
        MakeVisible(window);
    }
    return window.alive ? &window : nullptr;
}

BOOL ShowWindow(HWND window, int showCommand) {
    LogCall("ShowWindow");
    WindowRecord* record = LiveWindow(window);
    if (record == nullptr) return FALSE;
    // Read before the change, as the result is the earlier visibility.
    BOOL wasVisible = record->visible ? TRUE : FALSE;
    if (showCommand == SW_HIDE) {
        record->visible = false;
        record->style &= ~WS_VISIBLE;
    } else {
        record->style |= WS_VISIBLE;
        MakeVisible(*record);
    }
    BackendWindowShown(window, showCommand);
    return wasVisible;
}

void UpdateWindow(HWND window) {
    LogCall("UpdateWindow");
    WindowRecord* record = LiveWindow(window);
    // Sends WM_PAINT directly instead of queueing it, and does nothing for a hidden window or one
    // with no invalid area.
    if (record != nullptr && record->visible && record->invalid) {
        SendMessage(window, WM_PAINT, 0, 0);
    }
}

void DestroyMenuTree(HMENU menu) {
    MenuRecord* record = LiveMenu(menu);
    if (record == nullptr) return;
    // The record is only marked, not freed, so walking its items afterwards is sound.
    record->alive = false;
    for (const MenuItem& item : record->items) DestroyMenuTree(item.subMenu);
}

void DestroyWindowRecord(WindowRecord& window) {
    // The destroying flag stops a WM_DESTROY handler from starting the same destruction again.
    if (!window.alive || window.destroying) return;
    window.destroying = true;
    // The window is still alive here and its children not yet destroyed, so the handler can use
    // both.
    if (window.procedure != nullptr) window.procedure(&window, WM_DESTROY, 0, 0);
    // By index: a WM_DESTROY handler may create windows while we walk the list.
    for (size_t i = 0; i < Core().windows.size(); ++i) {
        WindowRecord& other = *Core().windows[i];
        // Windows that name this one as parent but lack WS_CHILD survive it.
        if (other.parent == &window && (other.style & WS_CHILD)) DestroyWindowRecord(other);
    }
    DestroyMenuTree(window.menu);
    window.alive = false;
    window.visible = false;
    window.invalid = false;
    auto& queue = Core().queue;
    // Comes after the handlers have run, so messages they queued for this window go too.
    queue.erase(
        std::remove_if(queue.begin(), queue.end(), [&](const MSG& m) { return m.hwnd == &window; }),
        queue.end());
    // CreateWindow sets windowClass before it announces a window, so a record without one is not
    // reported as destroyed.
    if (window.windowClass != nullptr) BackendWindowDestroyed(&window);
}

BOOL DestroyWindow(HWND window) {
    LogCall("DestroyWindow");
    WindowRecord* record = LiveWindow(window);
    // A call made from the window's own WM_DESTROY handler gets FALSE.
    if (record == nullptr || record->destroying) return FALSE;
    DestroyWindowRecord(*record);
    return TRUE;
}

BOOL IsWindow(HWND window) { return LiveWindow(window) != nullptr ? TRUE : FALSE; }

void SetWindowText(HWND window, const char* text) {
    std::string value = text != nullptr ? text : "";
    LogCall("SetWindowText(" + value + ")");
    WindowRecord* record = LiveWindow(window);
    if (record == nullptr) return;
    record->text = value;
    BackendWindowTextChanged(window);
}

int16_t GetWindowText(HWND window, char* buffer, int16_t maxCount) {
    WindowRecord* record = LiveWindow(window);
    if (buffer == nullptr || maxCount <= 0) return 0;
    std::string text = record != nullptr ? record->text : "";
    // maxCount includes the terminator: with 5, "Report" is cut to "Repo" and 4 is returned.
    size_t count = std::min<size_t>(text.size(), static_cast<size_t>(maxCount - 1));
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<int16_t>(count);
}

LONG GetWindowLong(HWND window, int index) {
    WindowRecord* record = LiveWindow(window);
    if (record == nullptr || index != GWL_STYLE) return 0;
    return static_cast<LONG>(record->style);
}

void GetClientRect(HWND window, RECT* rect) {
    if (rect == nullptr) return;
    WindowRecord* record = LiveWindow(window);
    *rect = record != nullptr ? ClientRectOf(*record) : RECT{0, 0, 0, 0};
}

void GetWindowRect(HWND window, RECT* rect) {
    if (rect == nullptr) return;
    WindowRecord* record = LiveWindow(window);
    *rect = record != nullptr ? record->windowRect : RECT{0, 0, 0, 0};
}

void InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    LogCall("InvalidateRect");
    if (WindowRecord* record = LiveWindow(window)) AddInvalidArea(*record, rect, erase != 0);
}

int16_t GetSystemMetrics(int index) { return BackendSystemMetric(index); }

std::string CoreWindowText(HWND window) {
    // Compares addresses without asking LiveWindow, so a destroyed window's last text can still be
    // read and an unknown handle is never dereferenced.
    for (const auto& record : Core().windows) {
        if (record.get() == window) return record->text;
    }
    return "";
}

HWND CoreMainWindowOf(HWND window) {
    WindowRecord* record = LiveWindow(window);
    // Climbs through owners as well as WS_CHILD parents, stopping at the last window with no live
    // parent; a dead starting window gives null.
    while (record != nullptr && LiveWindow(record->parent) != nullptr) {
        record = record->parent;
    }
    return record;
}

std::vector<HWND> CoreTopLevelWindows() {
    std::vector<HWND> result;
    for (const auto& record : Core().windows) {
        // Hidden windows are included; records with no class are left out.
        if (record->alive && record->windowClass != nullptr && !(record->style & WS_CHILD)) {
            result.push_back(record.get());
        }
    }
    return result;
}

HICON CoreClassIcon(HWND window) {
    WindowRecord* record = LiveWindow(window);
    if (record == nullptr || record->windowClass == nullptr) return nullptr;
    return record->windowClass->fields.hIcon;
}
