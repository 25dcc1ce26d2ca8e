// Reading a PrintPartner .GPH file as a stream: the signature and the preamble up to the
// 0x1A byte, then one picture at a time, doubled in height into the display bitmap.
#include <cstring>

#include "common/buffers.h"
#include "common/library_state.h"
#include "common/partner_header.h"
#include "library/library_files.h"
#include "library/partner_reader.h"
#include "library/path_rules.h"
#include "platform/dos.h"

namespace {

// The next header into the current header: its bytes read, fewer than a header's only at
// the end of the file, or kPartnerReadFailed.
int32_t ReadHeader(DosStream* stream) {
    return ReadWhole(stream, gPartnerHeader, partner_header::kSize);
}

// Reads the header at the start of the pictures again, after the last picture.
int16_t StartOver(DosStream* stream) {
    const int16_t preamble = ReadPartnerPreamble(stream);
    if (preamble != kPartnerReadDone) {
        return preamble;
    }
    const int32_t got = ReadHeader(stream);
    if (got < 0) {
        return kPartnerReadFailed;
    }
    return got == static_cast<int32_t>(partner_header::kSize) ? kPartnerReadDone
                                                               : kPartnerRefused;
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
    if (ReadWhole(stream, signature, kPartnerSignatureLength) < 0) {
        return kPartnerReadFailed;
    }
    if (!SameTextIgnoringAsciiCase(signature, kPartnerSignature)) {
        return kPartnerRefused;
    }
    for (int c = StreamGetc(stream); c != kStreamEof; c = StreamGetc(stream)) {
        if (c == kPartnerPreambleEnd) {
            return kPartnerReadDone;
        }
    }
    return StreamAtEnd(stream) ? kPartnerRefused : kPartnerReadFailed;
}

int16_t ReadNextPartnerPicture() {
    DosStream* stream = gLibrary.partnerStream;
    const int32_t got = ReadHeader(stream);
    if (got < 0) {
        return kPartnerReadFailed;
    }
    // Fewer than a header's bytes left is the end of the pictures: start over. A file that
    // no longer starts as it did, or holds no picture then, cannot go on.
    if (got < static_cast<int32_t>(partner_header::kSize)) {
        const int16_t restart = StartOver(stream);
        if (restart != kPartnerReadDone) {
            return restart;
        }
    }
    if (gPartnerHeader[partner_header::kType] != partner_header::kUncompressed) {
        return kPartnerRefused;
    }
    const uint32_t rows = gPartnerHeader[partner_header::kRows];
    const uint32_t bytesPerRow = gPartnerHeader[partner_header::kBytesPerRow];
    const uint32_t lineLength = PaddedRowBytes(bytesPerRow);
    // A picture the display bitmap cannot hold is refused before anything is read into it.
    if (2 * rows * lineLength > kDisplayBitsSize) {
        return kPartnerRefused;
    }
    const uint32_t byteCount = rows * bytesPerRow;
    const int32_t bitmap = ReadWhole(stream, gRawPicture, byteCount);
    if (bitmap < 0) {
        return kPartnerReadFailed;
    }
    if (static_cast<uint32_t>(bitmap) < byteCount) {
        return kPartnerRefused;  // cut short by the end of the file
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
    return kPartnerReadDone;
}
