// The main window's WM_PAINT: the splash picture while no library is loaded, otherwise the
// current picture through the held device context.
#include "common/buffers.h"
#include "common/program.h"
#include "common/library_state.h"
#include "view/picture_view.h"

namespace {

const char* const kSplashBitmapName = "MyBmp";

// The splash is loaded from the resources at every paint and released before the paint
// ends, so it holds no memory while a library is on show.
void PaintSplash(HDC paintDC) {
    HBITMAP splash = LoadBitmap(gInstance, kSplashBitmapName);
    if (splash == nullptr) {
        return;
    }
    HDC memoryDC = CreateCompatibleDC(paintDC);
    if (memoryDC == nullptr) {
        DeleteObject(splash);
        return;
    }
    HGDIOBJ replaced = SelectObject(memoryDC, splash);
    if (replaced != nullptr) {
        BitBlt(paintDC, gOriginX, gOriginY, kPictureAreaSize, kPictureAreaSize, memoryDC, 0, 0,
               SRCCOPY);
        SelectObject(memoryDC, replaced);
    }
    DeleteDC(memoryDC);
    DeleteObject(splash);
}

}  // namespace

LRESULT PaintMainWindow(HWND window) {
    PAINTSTRUCT paint;
    HDC paintDC = BeginPaint(window, &paint);
    if (gLibrary.loaded == 1) {
        // The held device context is not clipped to the invalid area, so the picture and
        // its texts are always drawn whole.
        DrawCurrentPicture(gLibrary.currentIndex, gLibrary.displayWidth,
                           gLibrary.displayHeight);
    } else {
        PaintSplash(paintDC);
    }
    EndPaint(window, &paint);
    return 0;
}
