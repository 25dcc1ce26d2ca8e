// The small-picture record, the 16-byte name record and the three containers that hold
// them (.DAT, .POG, .SHP and their names files), written once for every reader and writer.
//
// All offsets are bytes from the start of a file; records stand back to back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/library_format.h"

// One small picture: 88 x 52 one-bit pixels, top row first, bit 7 leftmost, a set bit black.
constexpr uint32_t kSmallPictureWidth = 88;
constexpr uint32_t kSmallPictureHeight = 52;
constexpr uint32_t kSmallPictureRowBytes = kSmallPictureWidth / 8;
constexpr uint32_t kSmallPictureSize = kSmallPictureRowBytes * kSmallPictureHeight;
static_assert(kSmallPictureSize == 572);

// One name record: up to 16 bytes of text, padded at its end.
constexpr uint32_t kNameRecordSize = 16;

// The longest names file whose length fits the table's 16-bit length; a longer one is refused.
constexpr int32_t kMaxNamesFileLength = 0xFFFF;

// A name as text: at most one record's bytes and a terminator.
constexpr size_t kPictureNameSize = kNameRecordSize + 1;

// What each container puts around the pictures; its content is never used.
constexpr uint32_t kNewPrintShopHeaderSize = 10;   // once, at the start of a .POG file
constexpr uint32_t kPrintMasterPrefixSize = 4;     // before each .SHP picture
constexpr uint32_t kPrintMasterTrailerSize = 1;    // after each .SHP picture
constexpr uint32_t kPrintMasterRecordSize =
    kPrintMasterPrefixSize + kSmallPictureSize + kPrintMasterTrailerSize;
static_assert(kPrintMasterRecordSize == 577);

// Bytes before the first record of a picture-data file.
constexpr uint32_t DataFileHeaderSize(LibraryFormat format) {
    return format == NewPrintShop ? kNewPrintShopHeaderSize : 0;
}
constexpr uint32_t RecordPrefixSize(LibraryFormat format) {
    return format == OldPrintMaster ? kPrintMasterPrefixSize : 0;
}
constexpr uint32_t RecordTrailerSize(LibraryFormat format) {
    return format == OldPrintMaster ? kPrintMasterTrailerSize : 0;
}
// One picture record with its framing.
constexpr uint32_t PictureRecordSize(LibraryFormat format) {
    return RecordPrefixSize(format) + kSmallPictureSize + RecordTrailerSize(format);
}
// Where picture record i (its prefix, for .SHP) starts in the picture-data file.
constexpr uint32_t PictureRecordOffset(LibraryFormat format, uint32_t index) {
    return DataFileHeaderSize(format) + PictureRecordSize(format) * index;
}
// Where name record i starts in a names file or in the names table.
constexpr uint32_t NameRecordOffset(uint32_t index) { return kNameRecordSize * index; }

// The file-name extensions of each format, in LibraryFormat order: the picture-data file,
// then the names file. A PrintPartner library is one file.
struct LibraryExtensions {
    const char* data;
    const char* names;
};
inline constexpr LibraryExtensions kLibraryExtensions[] = {
    {".DAT", ".NAM"},
    {".POG", ".PNM"},
    {".SHP", ".SDR"},
    {".GPH", ".GPH"},
};
