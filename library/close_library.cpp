// Closing the open library: its files, its names table, and the display geometry back to
// the small picture's, so that the record always describes what is left on show.
#include "common/buffers.h"
#include "common/program.h"
#include "common/library_state.h"
#include "library/picture_library.h"
#include "common/names_table.h"
#include "platform/dos.h"

namespace {

void CloseDescriptor(int16_t& descriptor) {
    if (descriptor != -1) {
        DosClose(descriptor);
        descriptor = -1;
    }
}

}  // namespace

void CloseLibrary() {
    // At teardown the window is gone and its handle already null.
    if (gMainWindow != nullptr) {
        SetWindowText(gMainWindow, kDefaultCaption);
    }
    gLibrary.loaded = 0;
    gLibrary.currentIndex = 0;
    gLibrary.nextIndex = 0;
    gLibrary.pictureCount = 0;

    if (gLibrary.partnerStream != nullptr) {
        StreamClose(gLibrary.partnerStream);
        gLibrary.partnerStream = nullptr;
    }
    CloseDescriptor(gLibrary.dataFile);
    CloseDescriptor(gLibrary.namesFile);
    gLibrary.dataIdentity = DosFileIdentity{};
    gLibrary.namesIdentity = DosFileIdentity{};

    FreeNamesTable();

    gLibrary.format = kDefaultLibraryFormat;
    gLibrary.displayWidth = kSmallDisplayWidth;
    gLibrary.displayHeight = kSmallDisplayHeight;
    // The header exists from start-up to teardown; before the buffers are allocated there
    // is no picture to describe.
    if (gDisplayHeader != nullptr) {
        SetDisplayHeaderGeometry(gDisplayHeader, kSmallDisplayWidth, kSmallDisplayHeight,
                                 kSmallDisplayImageSize);
    }
}
