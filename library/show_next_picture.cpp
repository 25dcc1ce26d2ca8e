// One step through the open library: the next picture, or the first after the last, read
// into the raw picture buffer, decoded into the display bitmap and painted at once.
#include <cstring>

#include "common/buffers.h"
#include "common/program.h"
#include "common/library_state.h"
#include "library/picture_library.h"
#include "library/partner_reader.h"
#include "common/picture_records.h"
#include "library/show_next_picture.h"
#include "platform/dos.h"
#include "platform/windows.h"
#include "view/picture_view.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Reads and drops framing bytes that carry nothing the program uses.
void SkipBytes(uint32_t count) {
    BYTE skipped[kNewPrintShopHeaderSize];
    static_assert(kNewPrintShopHeaderSize >= kPrintMasterPrefixSize &&
                  kNewPrintShopHeaderSize >= kPrintMasterTrailerSize);
    if (count != 0) {
        DosRead(gLibrary.dataFile, skipped, count);
    }
}

// Moves the indices on; after the last picture, back to the first record of the file.
void StepIndices() {
    if (gLibrary.nextIndex < gLibrary.pictureCount) {
        gLibrary.currentIndex = gLibrary.nextIndex;
        ++gLibrary.nextIndex;
        return;
    }
    DosSeek(gLibrary.dataFile, 0, kSeekSet);
    SkipBytes(DataFileHeaderSize(gLibrary.format));
    gLibrary.currentIndex = 0;
    gLibrary.nextIndex = 1;
}

// Reads one record, framing included, so that the file stands at the next one. What the
// file does not hold stays white rather than showing the previous picture under this name.
void ReadSmallPicture() {
    std::memset(gRawPicture, 0, kSmallPictureSize);
    SkipBytes(RecordPrefixSize(gLibrary.format));
    DosRead(gLibrary.dataFile, gRawPicture, kSmallPictureSize);
    SkipBytes(RecordTrailerSize(gLibrary.format));
}

void PaintCurrentPicture() {
    ClearWindow(gMainWindow, gHeldDC, kWhite);
    DrawCurrentPicture(gLibrary.currentIndex, gLibrary.displayWidth, gLibrary.displayHeight);
}

// A picture that cannot be read ends the library: the user has to load it again.
void ClosePartnerLibraryWithMessage() {
    CloseLibrary();
    InvalidateRect(gMainWindow, nullptr, TRUE);
    UpdateWindow(gMainWindow);
    MessageBox(nullptr, "Error! Unsupported format.", kDefaultCaption, MB_ICONHAND);
}

}  // namespace

int16_t ShowNextPicture() {
    if (gLibrary.format == PrintPartner) {
        if (ReadNextPartnerPicture() == 0) {
            ClosePartnerLibraryWithMessage();
            return 0;
        }
        PaintCurrentPicture();
        return 0;
    }
    StepIndices();
    ReadSmallPicture();
    ExpandSmallPicture(gRawPicture, gDisplayBits);
    PaintCurrentPicture();
    return 0;
}
