// The table of the four library formats and the small-picture writers; every reader and
// writer of the core finds a format's layout here.
#include "core/library_formats.h"

#include <cstring>

#include "core/partner_pictures.h"
#include "core/path_rules.h"

namespace {

constexpr LibraryFormatEntry kFormats[kLibraryFormatCount] = {
    {.format = OldPrintShop,
     .dataExtension = ".DAT",
     .namesExtension = ".NAM",
     .messageName = "Old PrintShop",
     .smallPictures = true,
     .editedInPlace = true,
     .read = ReadSmallPictureLibrary},
    {.format = NewPrintShop,
     .dataExtension = ".POG",
     .namesExtension = ".PNM",
     .messageName = "New PrintShop",
     .headerSize = 10,
     .smallPictures = true,
     .read = ReadSmallPictureLibrary},
    {.format = OldPrintMaster,
     .dataExtension = ".SHP",
     .namesExtension = ".SDR",
     .messageName = "Old PrintMaster",
     .prefixSize = 4,
     .trailerSize = 1,
     .smallPictures = true,
     .read = ReadSmallPictureLibrary},
    // One file: each picture's own header says its size and carries its name.
    {.format = PrintPartner,
     .dataExtension = ".GPH",
     .namesExtension = ".GPH",
     .messageName = "Old PrintPartner",
     .read = ReadPartnerLibrary},
};

// The rows stand in the enumerators' order, agree with the vocabulary (small pictures, the
// one format edited in place), and fit the buffers sized for the largest framing.
constexpr bool RowsAgree() {
    for (int16_t row = 0; row < kLibraryFormatCount; ++row) {
        const LibraryFormatEntry& entry = kFormats[row];
        if (entry.format != row || entry.smallPictures != IsSmallPictureFormat(entry.format) ||
            entry.editedInPlace != (entry.format == kEditableLibraryFormat) ||
            entry.headerSize > kMaxDataFileHeaderSize ||
            entry.prefixSize + entry.trailerSize > kMaxRecordFramingSize) {
            return false;
        }
    }
    return true;
}
static_assert(RowsAgree());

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
    // A format without a header may be given no buffer at all.
    const uint32_t size = DataFileHeaderSize(format);
    if (size != 0) std::memset(header, 0, size);
}

void FramePictureRecord(LibraryFormat format, const BYTE* picture, BYTE* record) {
    std::memset(record, 0, PictureRecordSize(format));
    std::memcpy(record + RecordPrefixSize(format), picture, kSmallPictureSize);
}
