// The viewer's step through a .GPH file: one picture at a time into the current
// header, doubled in height into the display bitmap, back to the first after the last.
#include <cstring>

#include "common/buffers.h"
#include "common/library_state.h"
#include "common/partner_on_show.h"
#include "library/partner_reader.h"
#include "platform/dos.h"

namespace {

// Copies each stored row, top row first, to the two bottom-up display lines it becomes.
void DoubleRowsIntoDisplay(const BYTE* rows, uint32_t rowCount, uint32_t bytesPerRow,
                           uint32_t lineLength) {
    for (uint32_t s = 0; s < rowCount; ++s) {
        const uint32_t lowerLine = 2 * (rowCount - 1 - s);
        BYTE* lower = gDisplayBits + lowerLine * lineLength;
        std::memcpy(lower, rows + s * bytesPerRow, bytesPerRow);
        std::memcpy(lower + lineLength, rows + s * bytesPerRow, bytesPerRow);
    }
}

// The next picture, or after the last the first again. A file that no longer starts as it
// did, or holds no picture then, cannot go on.
int16_t ReadPictureOrStartOver(DosStream* stream) {
    const int16_t read = ReadPartnerPicture(stream, gPartnerHeader, gRawPicture);
    if (read != kPartnerEnd) {
        return read;
    }
    const int16_t preamble = ReadPartnerPreamble(stream);
    if (preamble != kPartnerReadDone) {
        return preamble;
    }
    const int16_t first = ReadPartnerPicture(stream, gPartnerHeader, gRawPicture);
    return first == kPartnerEnd ? kPartnerRefused : first;
}

}  // namespace

int16_t ReadNextPartnerPicture() {
    const int16_t read = ReadPictureOrStartOver(gLibrary.partnerStream);
    if (read != kPartnerReadDone) {
        return read;
    }
    const uint32_t rows = PartnerRows(gPartnerHeader);
    const uint32_t bytesPerRow = PartnerBytesPerRow(gPartnerHeader);
    const uint32_t lineLength = PaddedRowBytes(bytesPerRow);
    gLibrary.displayWidth = static_cast<int16_t>(8 * bytesPerRow);
    gLibrary.displayHeight = static_cast<int16_t>(2 * rows);
    SetDisplayHeaderGeometry(gDisplayHeader, gLibrary.displayWidth, gLibrary.displayHeight,
                             lineLength * static_cast<uint32_t>(gLibrary.displayHeight));
    DoubleRowsIntoDisplay(gRawPicture, rows, bytesPerRow, lineLength);
    return kPartnerReadDone;
}
