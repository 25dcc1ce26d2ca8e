// Device contexts: of a window (held, or for one paint) and memory ones drawing into a
// bitmap; their colours and background mode; where each of them draws.
#include "platform/core/backend.h"
#include "platform/core/gdi_objects.h"
#include "platform/core/window_area.h"

// Makes, looks up and removes the records behind HDC handles. A context comes from GetDC,
// BeginPaint or CreateCompatibleDC and goes back through ReleaseDC, EndPaint or DeleteDC. Drawing
// code asks TargetOf for the pixels and clip a context stands for, draws, and then calls
// ReportDrawn so that the backend learns what changed. Handles are checked for being live before
// use, and a dead one gets a default or failure result.
constexpr COLORREF kBlack = 0x00000000;
constexpr COLORREF kWhite = 0x00FFFFFF;

// A memory context starts with the stock bitmap selected; a window's context has no bitmap,
// because TargetOf takes its pixels from the window.
static HDC NewDC(HWND window, bool memory) {
    auto dc = std::make_unique<DeviceContextRecord>(DeviceContextRecord{
        window, memory, false, RECT{0, 0, 0, 0}, memory ? StockBitmap() : nullptr,
        GetStockObject(WHITE_BRUSH), kBlack, kWhite, OPAQUE});
    return Core().deviceContexts.Add(std::move(dc));
}

HDC GetDC(HWND window) {
    LogCall("GetDC");
    if (LiveWindow(window) == nullptr) return nullptr;
    return NewDC(window, false);
}

int16_t ReleaseDC(HWND /*window*/, HDC dc) {
    LogCall("ReleaseDC");
    DeviceContextRecord* context = LiveDC(dc);
    // Memory contexts are refused here and stay live until DeleteDC.
    if (context == nullptr || context->memory) return 0;
    Core().deviceContexts.Remove(context);
    return 1;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    LogCall("BeginPaint");
    WindowRecord* record = LiveWindow(window);
    if (record == nullptr || paint == nullptr) return nullptr;
    RECT area = record->invalid ? record->invalidRect : RECT{0, 0, 0, 0};
    bool erase = record->erasePending;
    // The pending state is copied and cleared before the erase message goes out, so an area the
    // handler invalidates stays pending for a later paint.
    record->invalid = false;
    record->erasePending = false;
    record->invalidRect = RECT{0, 0, 0, 0};
    HDC dc = NewDC(window, false);
    dc->paint = true;
    dc->paintRect = area;
    bool erased = false;
    if (erase && !IsEmptyRect(area)) {
        // The erase message carries no context, so the area being painted is noted in the window's
        // record while the handler runs. If the handler returns 0, the erase flag in PAINTSTRUCT
        // stays TRUE and erasing is left to the painter.
        record->painting = true;
        record->paintRect = area;
        erased = SendMessage(window, WM_ERASEBKGND, 0, 0) != 0;
        record->painting = false;
    }
    *paint = PAINTSTRUCT{dc, (erase && !erased) ? TRUE : FALSE, area};
    return dc;
}

void EndPaint(HWND /*window*/, const PAINTSTRUCT* paint) {
    LogCall("EndPaint");
    if (paint == nullptr) return;
    DeviceContextRecord* context = LiveDC(paint->hdc);
    // Only a context made by BeginPaint is removed; one from GetDC is left alone.
    if (context != nullptr && context->paint) Core().deviceContexts.Remove(context);
}

HDC CreateCompatibleDC(HDC /*dc*/) {
    LogCall("CreateCompatibleDC");
    return NewDC(nullptr, true);
}

BOOL DeleteDC(HDC dc) {
    LogCall("DeleteDC");
    DeviceContextRecord* context = LiveDC(dc);
    if (context == nullptr) return FALSE;
    if (GdiObjectRecord* bitmap = LiveGdiObject(context->bitmap); bitmap != nullptr) {
        // Without this the bitmap would still point at a removed context. A mark that names
        // another context is kept.
        if (bitmap->selectedInto == context) bitmap->selectedInto = nullptr;
    }
    Core().deviceContexts.Remove(context);
    return TRUE;
}

COLORREF GetTextColor(HDC dc) {
    DeviceContextRecord* context = LiveDC(dc);
    return context != nullptr ? context->textColour : kBlack;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    DeviceContextRecord* context = LiveDC(dc);
    if (context == nullptr) return kBlack;
    COLORREF previous = context->textColour;
    context->textColour = colour;
    return previous;
}

COLORREF GetBkColor(HDC dc) {
    DeviceContextRecord* context = LiveDC(dc);
    return context != nullptr ? context->backColour : kWhite;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    DeviceContextRecord* context = LiveDC(dc);
    if (context == nullptr) return kWhite;
    COLORREF previous = context->backColour;
    context->backColour = colour;
    return previous;
}

int SetBkMode(HDC dc, int mode) {
    DeviceContextRecord* context = LiveDC(dc);
    // 0 means failure, for a dead context or an unknown mode; the mode in force is then unchanged.
    if (context == nullptr || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
    int previous = context->backMode;
    context->backMode = mode;
    return previous;
}

// On false the target is left unwritten. A context whose bitmap or window is gone, or has no
// pixels, gives nothing to draw on.
bool TargetOf(HDC dc, DrawTarget* target) {
    DeviceContextRecord* context = LiveDC(dc);
    if (context == nullptr) return false;
    if (context->memory) {
        GdiObjectRecord* bitmap = LiveGdiObject(context->bitmap);
        if (bitmap == nullptr || bitmap->pixels.empty()) return false;
        *target = DrawTarget{bitmap->pixels.data(), bitmap->width,
                             MakeRect(0, 0, bitmap->width, bitmap->height), nullptr};
        return true;
    }
    WindowRecord* window = LiveWindow(context->window);
    if (window == nullptr || window->pixels.empty()) return false;
    RECT clip = ClientRectOf(*window);
    // Painting reaches only the area that was invalid: a 200 by 100 client area and a paint
    // rectangle of (150, 50, 250, 150) leave (150, 50, 200, 100).
    if (context->paint) clip = IntersectRects(clip, context->paintRect);
    *target = DrawTarget{window->pixels.data(), window->clientWidth, clip, window};
    return true;
}

void ReportDrawn(const DrawTarget& target, const RECT& area) {
    // A memory bitmap is not on screen, so there is nothing to report.
    if (target.window == nullptr) return;
    RECT changed = IntersectRects(area, target.clip);
    if (!IsEmptyRect(changed)) BackendSurfaceChanged(target.window, changed);
}
