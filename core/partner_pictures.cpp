// The .GPH pictures of a stream, one header and its rows at a time, with the checks
// that keep every picture within the display bitmap. Calls nothing of the desktop, so that
// the command-line programs read .GPH files with it.
#include "core/partner_pictures.h"

#include "common/buffer_layout.h"
#include "common/partner_header.h"
#include "core/path_rules.h"
#include "core/read_whole.h"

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

uint32_t PartnerRows(const BYTE* header) { return header[partner_header::kRows]; }

uint32_t PartnerBytesPerRow(const BYTE* header) { return header[partner_header::kBytesPerRow]; }

bool IsPartnerPictureShown(const BYTE* header) {
    return header[partner_header::kType] == partner_header::kUncompressed &&
           2 * PartnerRows(header) * PaddedRowBytes(PartnerBytesPerRow(header)) <= kDisplayBitsSize;
}

int16_t ReadPartnerPicture(DosStream* stream, BYTE* header, BYTE* rows) {
    const int32_t got = ReadWhole(stream, header, partner_header::kSize);
    if (got < 0) {
        return kPartnerReadFailed;
    }
    if (got < static_cast<int32_t>(partner_header::kSize)) {
        return kPartnerEnd;
    }
    // Refused before anything is read into rows.
    if (!IsPartnerPictureShown(header)) return kPartnerRefused;
    const uint32_t byteCount = PartnerRows(header) * PartnerBytesPerRow(header);
    const int32_t bitmap = ReadWhole(stream, rows, byteCount);
    if (bitmap < 0) {
        return kPartnerReadFailed;
    }
    if (static_cast<uint32_t>(bitmap) < byteCount) {
        return kPartnerRefused;  // cut short by the end of the file
    }
    // A longer count than the name field holds would put the terminator past the header.
    size_t nameLength = header[partner_header::kNameLength];
    if (nameLength > partner_header::kNameCapacity) {
        nameLength = partner_header::kNameCapacity;
    }
    header[partner_header::kName + nameLength] = 0;
    return kPartnerReadDone;
}
