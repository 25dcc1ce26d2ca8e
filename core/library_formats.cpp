// The table of the four library formats and the small-picture writers; every reader and
// writer of the core finds a format's layout here.
#include "core/library_formats.h"

#include <cstring>

#include "core/path_rules.h"

namespace {

constexpr LibraryFormatEntry kFormats[kLibraryFormatCount] = {
    // OldPrintShop
    {".DAT", ".NAM", "Old PrintShop", 0, 0, 0, true, true, ReadSmallPictureLibrary},
    // NewPrintShop
    {".POG", ".PNM", "New PrintShop", 10, 0, 0, true, false, ReadSmallPictureLibrary},
    // OldPrintMaster
    {".SHP", ".SDR", "Old PrintMaster", 0, 4, 1, true, false, ReadSmallPictureLibrary},
    // PrintPartner: one file, a header before each picture, read by its own reader
    {".GPH", ".GPH", "Old PrintPartner", 0, 0, 0, false, false, ReadPartnerLibrary},
};

constexpr bool BuffersHoldEveryFraming() {
    for (const LibraryFormatEntry& entry : kFormats) {
        if (entry.headerSize > kMaxDataFileHeaderSize ||
            entry.prefixSize + kSmallPictureSize + entry.trailerSize > kMaxPictureRecordSize) {
            return false;
        }
    }
    return true;
}
static_assert(BuffersHoldEveryFraming());

}  // namespace

const LibraryFormatEntry& FormatEntry(LibraryFormat format) { return kFormats[format]; }

bool FormatOfExtension(const char* extension, LibraryFormat* format) {
    for (int16_t row = 0; row < kLibraryFormatCount; ++row) {
        if (SameTextIgnoringAsciiCase(extension, kFormats[row].dataExtension) ||
            SameTextIgnoringAsciiCase(extension, kFormats[row].namesExtension)) {
            *format = static_cast<LibraryFormat>(row);
            return true;
        }
    }
    return false;
}

void FrameDataFileHeader(LibraryFormat format, BYTE* header) {
    std::memset(header, 0, DataFileHeaderSize(format));
}

void FramePictureRecord(LibraryFormat format, const BYTE* picture, BYTE* record) {
    std::memset(record, 0, PictureRecordSize(format));
    std::memcpy(record + RecordPrefixSize(format), picture, kSmallPictureSize);
}

namespace {

bool WriteAllBytes(int16_t file, const BYTE* bytes, uint32_t count) {
    while (count != 0) {
        const int32_t written = DosWrite(file, bytes, count);
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<uint32_t>(written);
    }
    return true;
}

}  // namespace

bool WriteDataFileHeader(int16_t file, LibraryFormat format) {
    BYTE header[kMaxDataFileHeaderSize];
    FrameDataFileHeader(format, header);
    return WriteAllBytes(file, header, DataFileHeaderSize(format));
}

bool WritePictureRecord(int16_t file, LibraryFormat format, const BYTE* picture) {
    BYTE record[kMaxPictureRecordSize];
    FramePictureRecord(format, picture, record);
    return WriteAllBytes(file, record, PictureRecordSize(format));
}
