// The contact sheet's writing: the library opened and measured, the output checked, the
// bands drawn once each, in order, for the encoder, and the new file put in place. Calls
// nothing of the desktop, so that the command-line programs can use it.
#include "core/write_contact_sheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>

#include "common/buffer_layout.h"
#include "common/path_capacity.h"
#include "common/picture_records.h"
#include "core/contact_sheet_layout.h"
#include "core/interrupted_append.h"
#include "core/library_formats.h"
#include "core/locked_reads.h"
#include "core/read_whole.h"
#include "core/safe_write.h"
#include "core/sheet_bands.h"
#include "core/sheet_target.h"
#include "core/write_bmp_sheet.h"
#include "platform/dos.h"

using namespace contact_sheet;

namespace {

// A library replaced while it is opened is opened again this many times in all, so that a
// run of edits in another program cannot keep the sheet waiting for ever.
constexpr int kOpenAttempts = 3;

// The files of one export: the library's two files, read from their starts under a shared
// lock, and the new file the sheet goes to until it takes the place of the output path (or,
// when that is a link, of the file it leads to).
struct SheetFiles {
    DosStream* names = nullptr;
    DosStream* data = nullptr;
    DosStream* sheet = nullptr;
    SheetTarget target;
    char sheetPath[kPathCapacity] = {};  // the new file's name; empty while it has none
    uint32_t namesLength = 0;            // the names file's bytes, as measured
    SheetDetails details;
};

}  // namespace

// The sheet being drawn: the library's files it reads, and the next band to draw.
struct SheetDrawing {
    const SheetLibrary& library;
    const SheetBuffers& buffers;
    SheetFiles& files;
    uint32_t nextBand = 0;
    // What the files hold that is still to be read: each read asks for no more, so that
    // none is made past a file's end, where a failing read could not be told from the end.
    uint32_t recordsLeft = files.details.recordCount;
    uint32_t nameBytesLeft = files.namesLength;
};

// A sheet left unsynced: its files (the library's closed), and what its placing checks.
struct WrittenSheet {
    SheetFiles files;
    std::string outputPath;
    SheetFileMark mark;
};

namespace {

// A failure of the new file's calls, with the system's reason asked at once, before any
// other file call changes it.
SheetResult Failed(SheetFiles& files, SheetResult result) {
    NoteFileFailure(files.details.failure);
    return result;
}

// The library's file, opened to be read while no edit changes it.
SheetResult OpenLocked(const char* path, SheetResult notOpened, DosStream** stream) {
    *stream = StreamOpen(path, "rb");
    if (*stream == nullptr) return notOpened;
    return StreamLock(*stream, kDosLockShared) == 0 ? SheetResult::Written
                                                    : SheetResult::LibraryBusy;
}

void CloseLibrary(SheetFiles& files) {
    for (DosStream** stream : {&files.data, &files.names}) {
        if (*stream != nullptr) StreamClose(*stream);
        *stream = nullptr;
    }
}

// What a killed append left is undone or kept before the pair is locked here, as a shared
// lock would keep the settle out; false when it could not be settled. An attempt that finds
// nothing keeps what an earlier one's settle did, for the caller's message.
bool SettleAppendFirst(const SheetLibrary& library, SheetFiles& files) {
    if (!IsSmallPictureFormat(library.format)) return true;
    InterruptedAppend appended;
    const AppendSettle settle =
        SettleInterruptedAppend(library.dataPath, library.namesPath, &appended);
    if (settle == AppendSettle::None) return true;
    files.details.appendSettle = settle;
    files.details.appended = appended;
    return PairWholeAfter(settle);
}

// An intent record beside a pair locked shared is what an append killed since the settle
// left, or one that has just ended leaves a moment: the next attempt settles it.
bool AppendRecordStands(const SheetLibrary& library) {
    return IsSmallPictureFormat(library.format) &&
           InterruptedAppendStands(library.dataPath, nullptr, 0);
}

// Both files locked, in the order an edit locks them, and then seen to be the files the
// paths name: a file replaced before its lock was had is one of another state of the
// library, and both are opened again.
SheetResult OpenLibrary(const SheetLibrary& library, SheetFiles& files) {
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (!SettleAppendFirst(library, files)) return SheetResult::AppendUnsettled;
        SheetResult result = OpenLocked(library.dataPath, SheetResult::DataNotOpened, &files.data);
        if (result == SheetResult::Written) {
            result = OpenLocked(library.namesPath, SheetResult::NamesNotOpened, &files.names);
        }
        if (result != SheetResult::Written) return result;
        if (StreamStillNamed(files.data, library.dataPath) &&
            StreamStillNamed(files.names, library.namesPath) && !AppendRecordStands(library)) {
            return SheetResult::Written;
        }
        CloseLibrary(files);
    }
    return SheetResult::LibraryChanged;
}

// The names and the pictures the sheet is made of, measured on the files it reads.
SheetResult MeasureLibrary(const SheetLibrary& library, SheetFiles& files) {
    const int32_t namesLength = StreamLength(files.names);
    const int32_t dataLength = StreamLength(files.data);
    if (namesLength < 0) return SheetResult::NamesReadFailed;
    if (dataLength < 0) return SheetResult::DataReadFailed;
    if (library.pictureCount != kCountTheNamesFile) {
        files.details.pictureCount = library.pictureCount;
    } else if (namesLength > kMaxNamesFileLength) {
        return SheetResult::NamesTooLarge;
    } else {
        files.details.pictureCount = static_cast<uint16_t>(namesLength / kNameRecordSize);
    }
    files.namesLength = static_cast<uint32_t>(namesLength);
    const auto header = static_cast<int32_t>(DataFileHeaderSize(library.format));
    files.details.recordCount =
        dataLength < header ? 0
                            : static_cast<uint32_t>(dataLength - header) /
                                  PictureRecordSize(library.format);
    return SheetResult::Written;
}

SheetResult OpenSheetFiles(const SheetLibrary& library, const SheetEncoder& encoder,
                           const char* outputPath, const SheetTarget* checked,
                           SheetFiles& files) {
    SheetResult result = OpenLibrary(library, files);
    if (result == SheetResult::Written) result = MeasureLibrary(library, files);
    if (result == SheetResult::Written && checked != nullptr) files.target = *checked;
    if (result == SheetResult::Written && checked == nullptr) {
        result = FindSheetTarget(outputPath, files.target, encoder.mark);
    }
    if (result != SheetResult::Written) return result;
    files.sheet = CreateSafeWrite(files.target.path, encoder.isLeftover, files.sheetPath,
                                  sizeof files.sheetPath, !files.target.noLeftovers);
    return files.sheet == nullptr ? Failed(files, SheetResult::OutputNotCreated)
                                  : SheetResult::Written;
}

// The records of a band and their names, read a band at a time: up to eight pictures with
// their framing, and a name for each whole one.
struct BandRecords {
    BYTE records[kCellsPerBand * (kSmallPictureSize + kMaxRecordFramingSize)];
    char names[kCellsPerBand * kNameRecordSize];
    uint32_t pictures = 0;  // the whole records read
};

// The next band's records, up to eight whole ones: a record cut short by the file's end
// counts for nothing, and the later bands get none. A names file that has ended, or ends
// inside a record, gives what it has, the rest of each name empty.
SheetResult ReadBandRecords(SheetDrawing& drawing, BandRecords& band) {
    const uint32_t recordSize = PictureRecordSize(drawing.library.format);
    const uint32_t wanted = std::min(kCellsPerBand, drawing.recordsLeft);
    const int32_t read = ReadWhole(drawing.files.data, band.records, wanted * recordSize);
    if (read < 0) return SheetResult::DataReadFailed;
    band.pictures = static_cast<uint32_t>(read) / recordSize;
    // A file cut short meanwhile ends the pictures there.
    drawing.recordsLeft = band.pictures == wanted ? drawing.recordsLeft - wanted : 0;
    std::memset(band.names, 0, sizeof band.names);
    const uint32_t nameBytes = std::min(band.pictures * kNameRecordSize, drawing.nameBytesLeft);
    if (nameBytes == 0) return SheetResult::Written;
    const int32_t names = ReadWhole(drawing.files.names, band.names, nameBytes);
    if (names < 0) return SheetResult::NamesReadFailed;
    drawing.nameBytesLeft =
        static_cast<uint32_t>(names) == nameBytes ? drawing.nameBytesLeft - nameBytes : 0;
    return SheetResult::Written;
}

// Fills the cells of one picture band until the picture-data file ends; the cells after
// that stay white. Each picture passes through buffers.record on its way to its cell.
SheetResult FillPictureBand(SheetDrawing& drawing, BYTE* band) {
    BandRecords records;
    const SheetResult read = ReadBandRecords(drawing, records);
    if (read != SheetResult::Written) return read;
    const LibraryFormat format = drawing.library.format;
    const uint32_t recordSize = PictureRecordSize(format);
    BYTE* record = drawing.buffers.record;
    for (uint32_t cell = 0; cell < records.pictures; ++cell) {
        std::memcpy(record, RecordPicture(format, records.records + cell * recordSize),
                    kSmallPictureSize);
        char name[kNameRecordSize + 1] = {};
        std::memcpy(name, records.names + cell * kNameRecordSize, kNameRecordSize);
        DrawPictureCell(drawing.buffers.font, band, cell, record, name);
    }
    return SheetResult::Written;
}

// The pictures follow the picture-data file's header, which is read past before the first.
SheetResult SkipDataHeader(const SheetDrawing& drawing) {
    const uint32_t headerSize = DataFileHeaderSize(drawing.library.format);
    BYTE header[kMaxDataFileHeaderSize];
    // A read that stops at the end of the file is not an error; one that fails before it is.
    if (headerSize != 0 && ReadWhole(drawing.files.data, header, headerSize) < 0) {
        return SheetResult::DataReadFailed;
    }
    return SheetResult::Written;
}

// The synced new file takes the target's place, with the mode of the file it replaces. The
// target is checked once more first: a library file or a link planted there while the sheet
// was written is not replaced.
SheetResult PlaceSyncedSheet(const char* outputPath, const SheetFileMark& mark,
                             SheetFiles& files, bool syncFolder) {
    const char* target = files.target.path;
    if (!GiveSafeWriteMode(files.sheet, files.target.replacing ? target : nullptr)) {
        return Failed(files, SheetResult::WriteFailed);
    }
    const SheetResult again = CheckSheetTargetAgain(outputPath, files.target, mark);
    if (again != SheetResult::Written) return again;
    switch (PlaceSafeWrite(files.sheet, files.sheetPath, target, syncFolder)) {
        case SafeWritePlaced::Placed:
            return SheetResult::Written;
        case SafeWritePlaced::NotPlaced:
            return Failed(files, SheetResult::ReplaceFailed);
        case SafeWritePlaced::NotDurable:
            return Failed(files, SheetResult::NotDurable);
    }
    return SheetResult::ReplaceFailed;
}

// The new file takes the target's place once its bytes are on the storage; then the folder
// is synced.
SheetResult PutSheetInPlace(const char* outputPath, const SheetFileMark& mark,
                            SheetFiles& files) {
    if (StreamSync(files.sheet) != 0) return Failed(files, SheetResult::WriteFailed);
    return PlaceSyncedSheet(outputPath, mark, files, true);
}

// The written sheet's new file, flushed, moved to a WrittenSheet of its own.
SheetResult LeaveSheetUnsynced(const char* outputPath, const SheetFileMark& mark,
                               SheetFiles& files, WrittenSheet** unsynced) {
    if (StreamFlush(files.sheet) != 0) return Failed(files, SheetResult::WriteFailed);
    auto* written = new (std::nothrow) WrittenSheet{};
    if (written == nullptr) return SheetResult::NoMemory;
    written->outputPath = outputPath;
    written->mark = mark;
    SheetFiles& kept = written->files;
    kept.sheet = files.sheet;
    kept.target = files.target;
    std::memcpy(kept.sheetPath, files.sheetPath, kPathCapacity);
    files.sheet = nullptr;
    files.sheetPath[0] = '\0';
    *unsynced = written;
    return SheetResult::Written;
}

// Names in details a partial or unplaced sheet that stays beside the output path.
void CloseSheetFiles(SheetFiles& files) {
    if (!DropSafeWrite(files.sheet, files.sheetPath)) {
        std::memcpy(files.details.unremovedPath, files.sheetPath, kPathCapacity);
    }
    CloseLibrary(files);
}

}  // namespace

SheetResult DrawNextSheetBand(const SheetCanvas& canvas, BYTE* band) {
    SheetDrawing& drawing = *canvas.drawing;
    const uint32_t index = drawing.nextBand++;
    std::memset(band, kWhite, kBandSize);
    if (index == 0) {
        DrawTitleBand(drawing.buffers.font, band, drawing.library.dataPath,
                      drawing.library.namesPath);
        return SheetResult::Written;
    }
    if (index == 1) {
        const SheetResult skipped = SkipDataHeader(drawing);
        if (skipped != SheetResult::Written) return skipped;
    }
    return FillPictureBand(drawing, band);
}

SheetResult WriteContactSheetAs(const SheetLibrary& library, const SheetBuffers& buffers,
                                const SheetEncoder& encoder, const char* outputPath,
                                SheetDetails* details, const SheetTarget* checked,
                                WrittenSheet** unsynced) {
    if (details != nullptr) *details = SheetDetails{};
    if (unsynced != nullptr) *unsynced = nullptr;
    if (!IsSmallPictureFormat(library.format)) return SheetResult::NotSmallPictures;
    if (buffers.font == nullptr) return SheetResult::NoFont;

    SheetFiles files;
    SheetResult result = OpenSheetFiles(library, encoder, outputPath, checked, files);
    if (result == SheetResult::Written) {
        SheetDrawing drawing{library, buffers, files};
        const SheetCanvas canvas{PictureBands(files.details.pictureCount) + 1, files.sheet,
                                 &files.details.failure, &drawing};
        result = encoder.write(canvas, encoder.context);
    }
    if (result == SheetResult::Written && unsynced != nullptr) {
        result = LeaveSheetUnsynced(outputPath, encoder.mark, files, unsynced);
    } else if (result == SheetResult::Written) {
        result = PutSheetInPlace(outputPath, encoder.mark, files);
    }
    CloseSheetFiles(files);
    if (details != nullptr) *details = files.details;
    if (unsynced != nullptr && *unsynced != nullptr) (*unsynced)->files.details = files.details;
    return result;
}

namespace {

// The written sheet's end: a new file that did not take its place is removed, and written
// freed.
SheetResult EndWrittenSheet(WrittenSheet* written, SheetResult result, SheetDetails& details) {
    CloseSheetFiles(written->files);
    details = written->files.details;
    delete written;
    return result;
}

}  // namespace

SheetResult PlaceWrittenSheet(WrittenSheet* written, bool dataSynced, SheetDetails& details) {
    SheetFiles& files = written->files;
    const SheetResult result =
        dataSynced ? PlaceSyncedSheet(written->outputPath.c_str(), written->mark, files, false)
                   : Failed(files, SheetResult::WriteFailed);
    return EndWrittenSheet(written, result, details);
}

SheetResult FinishWrittenSheet(WrittenSheet* written, SheetDetails& details) {
    const SheetResult result =
        PutSheetInPlace(written->outputPath.c_str(), written->mark, written->files);
    return EndWrittenSheet(written, result, details);
}

SheetResult WriteContactSheet(const SheetLibrary& library, const SheetBuffers& buffers,
                              const char* outputPath, SheetDetails* details,
                              const SheetTarget* checked, WrittenSheet** unsynced) {
    if (details != nullptr) *details = SheetDetails{};
    BYTE* room = new (std::nothrow) BYTE[kBmpSheetWritingSize];
    if (room == nullptr) return SheetResult::NoMemory;
    BmpSheetWriting writing{room, buffers.headerTemplate};
    const SheetEncoder bmp{BmpSheetFileMark(), IsBmpSheetLeftover, WriteBmpSheet, &writing};
    const SheetResult result =
        WriteContactSheetAs(library, buffers, bmp, outputPath, details, checked, unsynced);
    delete[] room;
    return result;
}
