// The table of library formats: for each one its file extensions, the framing its
// picture-data file puts around the pictures, its reader and, for small pictures, its writer.
#pragma once

#include <cstdint>

#include "common/library_format.h"
#include "common/picture_records.h"
#include "core/read_library_pictures.h"
#include "platform/windows.h"

// Reads every picture of a library whose paths and format reading names (see
// ReadLibraryPictures).
using LibraryReader = LibraryRead (*)(PictureSink sink, void* context, LibraryReading& reading);

// One row of the table. The framing's bytes carry nothing the pictures need: a reader passes
// over them and a writer leaves them zero.
struct LibraryFormatEntry {
    LibraryFormat format;
    const char* dataExtension;   // upper case, with its dot
    const char* namesExtension;  // the data file's own for a format of one file
    const char* messageName;     // as the messages name the format, without quotes
    uint32_t headerSize = 0;     // once, before the first record of the data file
    uint32_t prefixSize = 0;     // before each picture
    uint32_t trailerSize = 0;    // after each picture
    bool smallPictures = false;  // records of kSmallPictureSize bytes, named by a names file
    bool editedInPlace = false;  // appended to and deleted from in place
    LibraryReader read;
};

const LibraryFormatEntry& FormatEntry(LibraryFormat format);

// The format whose data or names file has this extension (".dat", ".SDR", ...), letter case
// aside; false when no format has it.
bool FormatOfExtension(const char* extension, LibraryFormat* format);

inline bool IsEditedInPlace(LibraryFormat format) { return FormatEntry(format).editedInPlace; }
inline const char* FormatMessageName(LibraryFormat format) {
    return FormatEntry(format).messageName;
}
inline const char* DataExtension(LibraryFormat format) {
    return FormatEntry(format).dataExtension;
}
inline const char* NamesExtension(LibraryFormat format) {
    return FormatEntry(format).namesExtension;
}

inline uint32_t DataFileHeaderSize(LibraryFormat format) { return FormatEntry(format).headerSize; }
inline uint32_t RecordPrefixSize(LibraryFormat format) { return FormatEntry(format).prefixSize; }
inline uint32_t RecordTrailerSize(LibraryFormat format) { return FormatEntry(format).trailerSize; }
// One small-picture record with its framing.
inline uint32_t PictureRecordSize(LibraryFormat format) {
    return RecordPrefixSize(format) + kSmallPictureSize + RecordTrailerSize(format);
}
// Where small-picture record i (its prefix, when it has one) starts in the data file.
inline uint32_t PictureRecordOffset(LibraryFormat format, uint32_t index) {
    return DataFileHeaderSize(format) + PictureRecordSize(format) * index;
}
// Where the picture of record i itself starts in the data file.
inline uint32_t PicturePixelsOffset(LibraryFormat format, uint32_t index) {
    return PictureRecordOffset(format, index) + RecordPrefixSize(format);
}

// The largest framing any small-picture format has, for buffers that hold a data file's
// header or a record's prefix or trailer.
constexpr uint32_t kMaxDataFileHeaderSize = 10;
constexpr uint32_t kMaxRecordFramingSize = 5;

// The writers of the small-picture formats, into a buffer: a new data file's header (of
// DataFileHeaderSize bytes), and one picture with its framing (PictureRecordSize bytes), the
// framing's bytes zero. The append writes what they frame.
void FrameDataFileHeader(LibraryFormat format, BYTE* header);
void FramePictureRecord(LibraryFormat format, const BYTE* picture, BYTE* record);

// The picture a framed record (PictureRecordSize bytes) holds.
inline const BYTE* RecordPicture(LibraryFormat format, const BYTE* record) {
    return record + RecordPrefixSize(format);
}
