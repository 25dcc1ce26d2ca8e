// Reading a PrintPartner .GPH file as a stream: the signature and the preamble up to the
// 0x1A byte, then one picture at a time, doubled in height into the display bitmap.
#include <cstring>

#include "common/buffers.h"
#include "common/library_state.h"
#include "common/partner_header.h"
#include "library/partner_reader.h"
#include "library/path_rules.h"
#include "platform/dos.h"

namespace {

bool ReadHeader(DosStream* stream) {
    return StreamRead(gPartnerHeader, partner_header::kSize, 1, stream) == 1;
}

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

}  // namespace

int16_t ReadPartnerPreamble(DosStream* stream) {
    StreamRewind(stream);
    char signature[kPartnerSignatureLength + 1] = {};
    StreamRead(signature, 1, kPartnerSignatureLength, stream);
    if (!SameTextIgnoringAsciiCase(signature, kPartnerSignature)) {
        return 0;
    }
    for (int c = StreamGetc(stream); c != kStreamEof; c = StreamGetc(stream)) {
        if (c == kPartnerPreambleEnd) {
            return 1;
        }
    }
    return 0;
}

int16_t ReadNextPartnerPicture() {
    DosStream* stream = gLibrary.partnerStream;
    // Fewer than a header's bytes left is the end of the pictures: start over.
    if (!ReadHeader(stream)) {
        ReadPartnerPreamble(stream);
        if (!ReadHeader(stream)) {
            return 0;
        }
    }
    if (gPartnerHeader[partner_header::kType] != partner_header::kUncompressed) {
        return 0;
    }
    const uint32_t rows = gPartnerHeader[partner_header::kRows];
    const uint32_t bytesPerRow = gPartnerHeader[partner_header::kBytesPerRow];
    const uint32_t lineLength = PaddedRowBytes(bytesPerRow);
    // A picture the display bitmap cannot hold is refused before anything is read into it.
    if (2 * rows * lineLength > kDisplayBitsSize) {
        return 0;
    }
    const size_t byteCount = rows * bytesPerRow;
    if (byteCount != 0 && StreamRead(gRawPicture, 1, byteCount, stream) < byteCount) {
        return 0;
    }

    gLibrary.displayWidth = static_cast<int16_t>(8 * bytesPerRow);
    gLibrary.displayHeight = static_cast<int16_t>(2 * rows);
    SetDisplayHeaderGeometry(gDisplayHeader, gLibrary.displayWidth, gLibrary.displayHeight,
                             lineLength * static_cast<uint32_t>(gLibrary.displayHeight));
    DoubleRowsIntoDisplay(gRawPicture, rows, bytesPerRow, lineLength);

    // A longer count than the name field holds would put the terminator past the header.
    size_t nameLength = gPartnerHeader[partner_header::kNameLength];
    if (nameLength > partner_header::kNameCapacity) {
        nameLength = partner_header::kNameCapacity;
    }
    gPartnerHeader[partner_header::kName + nameLength] = 0;
    return 1;
}
