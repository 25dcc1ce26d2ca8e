// Copy, ThinCopy and SmallCopy: builds the copy of the picture on show in a new global
// block and hands it to the clipboard as CF_DIB.
#include "clipboard/copy_to_clipboard.h"

#include "common/buffers.h"
#include "common/cursor.h"
#include "clipboard/dib_copy.h"
#include "common/library_state.h"

namespace {

// A system-modal box with the stop icon is the one the system can still show when memory
// has run out; the null caption leaves it the system's own title.
constexpr const char* kOutOfMemoryText = "Out Of Memory!";
constexpr UINT kOutOfMemoryStyle = MB_SYSTEMMODAL | MB_ICONHAND;

int16_t ReportOutOfMemory(HWND window) {
    MessageBox(window, kOutOfMemoryText, nullptr, kOutOfMemoryStyle);
    ShowArrowCursor();
    return -1;
}

// Once offered, the block belongs to the clipboard. While another program holds the
// clipboard open nothing can be offered, its contents stay, and the block is ours to free.
void OfferToClipboard(HWND window, HGLOBAL block) {
    if (!OpenClipboard(window)) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    SetClipboardData(CF_DIB, block);
    CloseClipboard();
}

}  // namespace

int16_t CopyToClipboard(HWND window, WPARAM command) {
    ShowWaitCursor();
    const CopyGeometry geometry =
        PlanCopy(command, gLibrary.format, gLibrary.displayWidth, gLibrary.displayHeight);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, geometry.blockSize);
    if (block == nullptr) return ReportOutOfMemory(window);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    if (bytes == nullptr) {
        GlobalFree(block);
        return ReportOutOfMemory(window);
    }
    BuildCopyBlock(geometry, gDisplayHeader, gDisplayBits, bytes);
    GlobalUnlock(block);
    OfferToClipboard(window, block);
    ShowArrowCursor();
    return 0;
}
