// The contact sheet's writing: the library opened and measured, the output checked, the
// bands drawn once each, in order, for the encoder, and the new file put in place. The BMP
// encoder writes the headers, reserves the file's whole length, then writes the bands a few
// at a time, each once to its place. Calls nothing of the desktop, so that the command-line
// programs can use it.
#include "core/write_contact_sheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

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
#include "platform/dos.h"

using namespace contact_sheet;

namespace {

// Bands are composed and written this many at a time: fewer, larger writes, in memory that
// stays the same whatever the library's size.
constexpr uint32_t kBandsPerWrite = 8;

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
    SheetDetails details;
};

}  // namespace

// The sheet being drawn: the library's files it reads, and the next band to draw.
struct SheetDrawing {
    const SheetLibrary& library;
    const SheetBuffers& buffers;
    SheetFiles& files;
    uint32_t nextBand = 0;
};

namespace {

// A failure of the new file's calls, with the system's reason asked at once, before any
// other file call changes it.
SheetResult Failed(SheetFiles& files, SheetResult result) {
    NoteFileFailure(files.details.failure);
    return result;
}

enum class Read { Whole, End, Error };

// A read that stops at the end of the file is not an error; one that fails before it is.
Read ReadExactly(DosStream* stream, void* buffer, uint32_t count) {
    const int32_t read = ReadWhole(stream, buffer, count);
    if (read < 0) return Read::Error;
    return static_cast<uint32_t>(read) == count ? Read::Whole : Read::End;
}

bool WriteAll(DosStream* stream, const void* bytes, size_t count) {
    return StreamWrite(bytes, 1, count, stream) == count;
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
    const auto header = static_cast<int32_t>(DataFileHeaderSize(library.format));
    files.details.recordCount =
        dataLength < header ? 0
                            : static_cast<uint32_t>(dataLength - header) /
                                  PictureRecordSize(library.format);
    return SheetResult::Written;
}

// Whether the file open on stream begins as a BMP sheet does, or is still empty: only such a
// file, under a temporary name of the sheet's, is what a killed export left.
bool SheetLike(DosStream* stream) {
    BYTE start[2] = {};
    const int32_t read = ReadWhole(stream, start, sizeof start);
    return read == 0 || (read == sizeof start && start[0] == bmp_file_header::kSignatureFirst &&
                         start[1] == bmp_file_header::kSignatureSecond);
}

SheetResult OpenSheetFiles(const SheetLibrary& library, const SheetEncoder& encoder,
                           const char* outputPath, SheetFiles& files) {
    SheetResult result = OpenLibrary(library, files);
    if (result == SheetResult::Written) result = MeasureLibrary(library, files);
    if (result == SheetResult::Written) {
        result = FindSheetTarget(outputPath, files.target, encoder.mark);
    }
    if (result != SheetResult::Written) return result;
    files.sheet = CreateSafeWrite(files.target.path, encoder.isLeftover, files.sheetPath,
                                  sizeof files.sheetPath);
    return files.sheet == nullptr ? Failed(files, SheetResult::OutputNotCreated)
                                  : SheetResult::Written;
}

// One picture with its framing; it counts only when every part of it arrived.
Read ReadPicture(DosStream* data, LibraryFormat format, BYTE* record) {
    BYTE framing[kMaxRecordFramingSize];
    Read read = Read::Whole;
    if (RecordPrefixSize(format) != 0) read = ReadExactly(data, framing, RecordPrefixSize(format));
    if (read == Read::Whole) read = ReadExactly(data, record, kSmallPictureSize);
    if (read == Read::Whole && RecordTrailerSize(format) != 0) {
        read = ReadExactly(data, framing, RecordTrailerSize(format));
    }
    return read;
}

// Fills the cells of one picture band until the picture-data file ends; the cells after
// that stay white, and so do the later bands, whose reads find the end at once.
SheetResult FillPictureBand(const SheetDrawing& drawing, BYTE* band) {
    BYTE* record = drawing.buffers.record;
    for (uint32_t cell = 0; cell < kCellsPerBand; ++cell) {
        const Read picture = ReadPicture(drawing.files.data, drawing.library.format, record);
        if (picture == Read::Error) return SheetResult::DataReadFailed;
        if (picture == Read::End) break;
        // A names file that has ended, or ends inside this record, gives what it has.
        char name[kNameRecordSize + 1] = {};
        if (ReadExactly(drawing.files.names, name, kNameRecordSize) == Read::Error) {
            return SheetResult::NamesReadFailed;
        }
        DrawPictureCell(drawing.buffers.font, band, cell, record, name);
    }
    return SheetResult::Written;
}

// The pictures follow the picture-data file's header, which is read past before the first.
SheetResult SkipDataHeader(const SheetDrawing& drawing) {
    const uint32_t headerSize = DataFileHeaderSize(drawing.library.format);
    BYTE header[kMaxDataFileHeaderSize];
    if (headerSize != 0 && ReadExactly(drawing.files.data, header, headerSize) == Read::Error) {
        return SheetResult::DataReadFailed;
    }
    return SheetResult::Written;
}

// The BMP file header, then the template with the sheet's width, height and image size set
// outright in the copy written: the template keeps the values it had.
SheetResult WriteBmpHeaders(const SheetCanvas& canvas) {
    SheetFiles& files = canvas.drawing->files;
    const uint32_t pictureBands = canvas.bands - 1;
    BYTE header[kPixelOffset] = {};
    header[bmp_file_header::kSignature] = bmp_file_header::kSignatureFirst;
    header[bmp_file_header::kSignature + 1] = bmp_file_header::kSignatureSecond;
    WriteLe32(header + bmp_file_header::kFileSize, FileSize(pictureBands));
    WriteLe32(header + bmp_file_header::kPixelOffset, kPixelOffset);
    BYTE* bitmapHeader = header + bmp_file_header::kSize;
    std::memcpy(bitmapHeader, canvas.drawing->buffers.headerTemplate, kBitmapHeaderSize);
    const uint32_t height = ImageHeight(pictureBands);
    SetDisplayHeaderGeometry(bitmapHeader, kWidth, static_cast<int32_t>(height),
                             kRowBytes * height);
    if (!WriteAll(files.sheet, header, bmp_file_header::kSize) ||
        !WriteAll(files.sheet, bitmapHeader, kBitmapHeaderSize)) {
        return Failed(files, SheetResult::WriteFailed);
    }
    return SheetResult::Written;
}

// The new file gets its whole length before any band is drawn, so that a full disk shows
// first: reserved by the file system, or, where it cannot reserve, written black once.
SheetResult ReserveBmpBands(const SheetCanvas& canvas, BYTE* group) {
    SheetFiles& files = canvas.drawing->files;
    const int reserved = StreamReserve(files.sheet, FileSize(canvas.bands - 1));
    if (reserved == 0) return SheetResult::Written;
    if (reserved != kDosReserveUnsupported) return Failed(files, SheetResult::WriteFailed);
    std::memset(group, kBlack, kBandSize);
    for (uint32_t band = 0; band < canvas.bands; ++band) {
        if (!WriteAll(files.sheet, group, kBandSize)) {
            return Failed(files, SheetResult::WriteFailed);
        }
    }
    return SheetResult::Written;
}

// count bands drawn into the group buffer, which holds them as the file stores them: the
// band drawn first (nearest the top of the image) last.
SheetResult ComposeGroup(const SheetCanvas& canvas, BYTE* group, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const SheetResult result = DrawNextSheetBand(canvas, group + kBandSize * (count - 1 - i));
        if (result != SheetResult::Written) return result;
    }
    return SheetResult::Written;
}

// Every band drawn once, from the title band down, and written once, a group of bands at a
// time to where the file stores them.
SheetResult WriteBmpBands(const SheetCanvas& canvas, BYTE* group) {
    SheetFiles& files = canvas.drawing->files;
    for (uint32_t first = 0; first < canvas.bands; first += kBandsPerWrite) {
        const uint32_t count = std::min(kBandsPerWrite, canvas.bands - first);
        SheetResult result = ComposeGroup(canvas, group, count);
        const auto offset = static_cast<int32_t>(BandOffset(canvas.bands - 1, first + count - 1));
        if (result == SheetResult::Written &&
            (StreamSeek(files.sheet, offset, kSeekSet) != 0 ||
             !WriteAll(files.sheet, group, kBandSize * count))) {
            result = Failed(files, SheetResult::WriteFailed);
        }
        if (result != SheetResult::Written) return result;
    }
    return SheetResult::Written;
}

// The BMP encoder: context is its group buffer, room for kBandsPerWrite bands.
SheetResult WriteBmpSheet(const SheetCanvas& canvas, void* context) {
    BYTE* group = static_cast<BYTE*>(context);
    SheetResult result = WriteBmpHeaders(canvas);
    if (result == SheetResult::Written) result = ReserveBmpBands(canvas, group);
    if (result == SheetResult::Written) result = WriteBmpBands(canvas, group);
    return result;
}

// The new file takes the target's place once its bytes are on the storage, with the mode of
// the file it replaces. The target is checked once more first: a library file or a link
// planted there while the sheet was written is not replaced.
SheetResult PutSheetInPlace(const char* outputPath, const SheetFileMark& mark,
                            SheetFiles& files) {
    const char* target = files.target.path;
    if (!SyncSafeWrite(files.sheet, files.target.replacing ? target : nullptr)) {
        return Failed(files, SheetResult::WriteFailed);
    }
    const SheetResult again = CheckSheetTargetAgain(outputPath, files.target, mark);
    if (again != SheetResult::Written) return again;
    switch (PlaceSafeWrite(files.sheet, files.sheetPath, target)) {
        case SafeWritePlaced::Placed:
            return SheetResult::Written;
        case SafeWritePlaced::NotPlaced:
            return Failed(files, SheetResult::ReplaceFailed);
        case SafeWritePlaced::NotDurable:
            return Failed(files, SheetResult::NotDurable);
    }
    return SheetResult::ReplaceFailed;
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
                                SheetDetails* details) {
    if (details != nullptr) *details = SheetDetails{};
    if (!IsSmallPictureFormat(library.format)) return SheetResult::NotSmallPictures;
    if (buffers.font == nullptr) return SheetResult::NoFont;

    SheetFiles files;
    SheetResult result = OpenSheetFiles(library, encoder, outputPath, files);
    if (result == SheetResult::Written) {
        SheetDrawing drawing{library, buffers, files};
        const SheetCanvas canvas{PictureBands(files.details.pictureCount) + 1, files.sheet,
                                 &files.details.failure, &drawing};
        result = encoder.write(canvas, encoder.context);
    }
    if (result == SheetResult::Written) result = PutSheetInPlace(outputPath, encoder.mark, files);
    CloseSheetFiles(files);
    if (details != nullptr) *details = files.details;
    return result;
}

SheetResult WriteContactSheet(const SheetLibrary& library, const SheetBuffers& buffers,
                              const char* outputPath, SheetDetails* details) {
    if (details != nullptr) *details = SheetDetails{};
    BYTE* group = new (std::nothrow) BYTE[kBandSize * kBandsPerWrite];
    if (group == nullptr) return SheetResult::NoMemory;
    const SheetEncoder bmp{BmpSheetFileMark(), SheetLike, WriteBmpSheet, group};
    const SheetResult result = WriteContactSheetAs(library, buffers, bmp, outputPath, details);
    delete[] group;
    return result;
}
