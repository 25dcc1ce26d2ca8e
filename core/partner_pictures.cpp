// The .GPH pictures of a stream, one header and its rows at a time, with the checks
// that keep every picture within the display bitmap, and the whole file read for the table
// of formats. Calls nothing of the desktop, so that the command-line programs read with it.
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

namespace {

LibraryRead FromPartnerRead(int16_t read) {
    if (read == kPartnerReadFailed) return LibraryRead::DataReadFailed;
    return read == kPartnerRefused ? LibraryRead::UnsupportedPicture : LibraryRead::Done;
}

LibraryRead FromPreamble(int16_t preamble) {
    return preamble == kPartnerRefused ? LibraryRead::InvalidHeader : FromPartnerRead(preamble);
}

// The pictures of a .GPH file, found by their headers alone: each picture's rows are passed
// over by a seek. Counting stops at the end or at the first header the viewer refuses.
LibraryRead CountPartnerPictures(DosStream* stream, uint32_t& count) {
    count = 0;
    BYTE header[partner_header::kSize];
    for (;;) {
        const int32_t got = ReadWhole(stream, header, partner_header::kSize);
        if (got < 0) return LibraryRead::DataReadFailed;
        if (got < static_cast<int32_t>(partner_header::kSize)) return LibraryRead::Done;
        if (!IsPartnerPictureShown(header)) return LibraryRead::Done;
        const int32_t rowBytes =
            static_cast<int32_t>(PartnerRows(header) * PartnerBytesPerRow(header));
        if (StreamSeek(stream, rowBytes, kSeekCur) != 0) return LibraryRead::DataReadFailed;
        ++count;
    }
}

LibraryRead ReadPartnerPictures(DosStream* stream, PictureSink sink, void* context,
                                const LibraryReading& reading) {
    BYTE rows[kRawPictureBufferSize];  // the largest picture; on the stack, so runs may overlap
    BYTE header[partner_header::kSize];
    for (uint32_t index = 0;; ++index) {
        const int16_t read = ReadPartnerPicture(stream, header, rows);
        if (read == kPartnerEnd) return LibraryRead::Done;
        if (read != kPartnerReadDone) return FromPartnerRead(read);
        const uint32_t rowBytes = PartnerBytesPerRow(header);
        const LibraryPicture picture{
            index,    8 * rowBytes, PartnerRows(header),
            rowBytes, rows,         reinterpret_cast<const char*>(header + partner_header::kName)};
        if (!sink(reading, picture, context)) return LibraryRead::Stopped;
    }
}

}  // namespace

LibraryRead ReadPartnerLibrary(PictureSink sink, void* context, LibraryReading& reading) {
    DosStream* stream = StreamOpen(reading.dataPath, "rb");
    if (stream == nullptr) return LibraryRead::DataNotOpened;
    LibraryRead result = FromPreamble(ReadPartnerPreamble(stream));
    if (result == LibraryRead::Done) result = CountPartnerPictures(stream, reading.pictureCount);
    // The second pass starts where the first did.
    if (result == LibraryRead::Done) result = FromPreamble(ReadPartnerPreamble(stream));
    if (result == LibraryRead::Done) result = ReadPartnerPictures(stream, sink, context, reading);
    StreamClose(stream);
    return result;
}
