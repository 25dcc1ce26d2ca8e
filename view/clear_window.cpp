// Filling a window's whole client area with one colour, used before each picture is drawn
// through the held device context so nothing of the previous picture stays.
#include "view/picture_view.h"

void ClearWindow(HWND window, HDC dc, COLORREF colour) {
    if (dc == nullptr) {
        return;
    }
    // A brush of our own, never selected into the device context, leaves its pen and brush
    // as they were.
    HBRUSH brush = CreateSolidBrush(colour);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
}
