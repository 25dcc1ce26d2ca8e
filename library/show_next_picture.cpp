// One step through the open library: the next picture, or the first after the last, read
// into the raw picture buffer, decoded into the display bitmap and painted at once.
#include "common/buffers.h"
#include "common/library_state.h"
#include "common/picture_records.h"
#include "common/program.h"
#include "core/small_picture_reads.h"
#include "library/partner_reader.h"
#include "library/picture_library.h"
#include "library/show_file_message.h"
#include "library/show_next_picture.h"
#include "platform/dos.h"
#include "platform/windows.h"

namespace {

// Moves the indices on; after the last picture, back to the first.
void StepIndices() {
    if (gLibrary.nextIndex < gLibrary.pictureCount) {
        gLibrary.currentIndex = gLibrary.nextIndex;
        ++gLibrary.nextIndex;
        return;
    }
    gLibrary.currentIndex = 0;
    gLibrary.nextIndex = 1;
}

// The main window's own paint draws the open library's current picture on a cleared
// window; it runs before the step returns, not when the message loop comes round.
void RepaintNow() {
    InvalidateRect(gMainWindow, nullptr, TRUE);
    UpdateWindow(gMainWindow);
}

// A picture that cannot be read ends the library: the user has to load it again. The
// splash shows before the message does.
void CloseLibraryWithMessage(const char* format) {
    CloseLibrary();
    RepaintNow();
    ShowFileMessage(nullptr, format, gLibrary.dataPath);
}

constexpr char kUnreadable[] = "Error! Unable to read %s.";

}  // namespace

int16_t ShowNextPicture() {
    if (!IsSmallPictureFormat(gLibrary.format)) {
        const int16_t read = ReadNextPartnerPicture();
        if (read != kPartnerReadDone) {
            CloseLibraryWithMessage(read == kPartnerReadFailed ? kUnreadable
                                                               : "Error! Unsupported format.");
            return 0;
        }
        RepaintNow();
        return 0;
    }
    StepIndices();
    if (!ReadSmallPictureRecord(gLibrary.dataFile, gLibrary.format, gLibrary.currentIndex,
                                gRawPicture)) {
        CloseLibraryWithMessage(kUnreadable);
        return 0;
    }
    ExpandSmallPicture(gRawPicture, gDisplayBits);
    RepaintNow();
    return 0;
}
