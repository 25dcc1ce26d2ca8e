// The window-free reading of a whole library: the small-picture records with their trimmed
// names, or the pictures of a .GPH file after a first pass that counts them. Calls nothing
// of the desktop, so that the command-line programs read with it.
#include "library/read_library_pictures.h"

#include "common/buffers.h"
#include "common/name_trimming.h"
#include "common/names_table.h"
#include "common/partner_header.h"
#include "common/picture_records.h"
#include "library/interrupted_delete.h"
#include "library/library_files.h"
#include "library/library_paths.h"
#include "library/partner_pictures.h"
#include "library/small_picture_reads.h"
#include "platform/dos.h"

namespace {

// Up to here the pictures of a small-picture library with their names.
LibraryRead ReadSmallPictures(int16_t dataFile, DosStream* names, PictureSink sink, void* context,
                              const LibraryReading& reading) {
    BYTE record[kSmallPictureSize];
    for (uint32_t index = 0; index < reading.pictureCount; ++index) {
        if (!ReadSmallPictureRecord(dataFile, reading.format, index, record)) {
            return LibraryRead::DataReadFailed;
        }
        // A names file that shrank since it was measured gives empty names, as the zeroed
        // names table does.
        char name[kPictureNameSize] = {};
        if (ReadWhole(names, name, kNameRecordSize) < 0) return LibraryRead::NamesReadFailed;
        TrimNameRecord(reinterpret_cast<BYTE*>(name));
        const LibraryPicture picture{
            index, kSmallPictureWidth, kSmallPictureHeight, kSmallPictureRowBytes, record, name};
        if (!sink(reading, picture, context)) return LibraryRead::Stopped;
    }
    return LibraryRead::Done;
}

// The count comes from the names file's length, measured once both files are locked.
LibraryRead ReadOpenSmallPictureLibrary(int16_t dataFile, DosStream* names, PictureSink sink,
                                        void* context, LibraryReading& reading) {
    if (DosLock(dataFile, kDosLockShared) != 0 || StreamLock(names, kDosLockShared) != 0) {
        return LibraryRead::Locked;
    }
    const int32_t length = DosFileLengthByPath(reading.namesPath);
    if (length < 0) return LibraryRead::NamesNotOpened;
    if (length > kMaxNamesFileLength) return LibraryRead::NamesTooLarge;
    reading.pictureCount = static_cast<uint32_t>(length) / kNameRecordSize;
    return ReadSmallPictures(dataFile, names, sink, context, reading);
}

LibraryRead ReadSmallPictureLibrary(PictureSink sink, void* context, LibraryReading& reading) {
    const int16_t dataFile = DosOpen(reading.dataPath, kDosReadOnly);
    if (dataFile == -1) return LibraryRead::DataNotOpened;
    DosStream* names = StreamOpen(reading.namesPath, "rb");
    const LibraryRead result =
        names == nullptr ? LibraryRead::NamesNotOpened
                         : ReadOpenSmallPictureLibrary(dataFile, names, sink, context, reading);
    if (names != nullptr) StreamClose(names);
    DosClose(dataFile);
    return result;
}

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

}  // namespace

LibraryRead ReadLibraryPictures(const char* path, PictureSink sink, void* context,
                                LibraryReading& reading) {
    reading = LibraryReading{};
    if (!DeriveLibraryPaths(path, &reading.format, reading.dataPath, reading.namesPath)) {
        return LibraryRead::PathTooLong;
    }
    if (reading.format == PrintPartner) return ReadPartnerLibrary(sink, context, reading);
    if (reading.format == OldPrintShop &&
        InterruptedDeleteStands(path, reading.backupPath, sizeof reading.backupPath)) {
        return LibraryRead::InterruptedDelete;
    }
    return ReadSmallPictureLibrary(sink, context, reading);
}
