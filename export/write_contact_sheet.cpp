// The contact sheet's writing: the headers, the new file's whole length reserved, then each
// band composed once, a few at a time in one buffer, and written once to its place. Calls
// nothing of the desktop, so that the command-line programs can use it.
#include "export/write_contact_sheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "common/buffers.h"
#include "common/program.h"
#include "export/contact_sheet_layout.h"
#include "export/sheet_bands.h"
#include "library/library_files.h"
#include "platform/dos.h"

using namespace contact_sheet;

namespace {

// Bands are composed and written this many at a time: fewer, larger writes, in memory that
// stays the same whatever the library's size.
constexpr uint32_t kBandsPerWrite = 8;

// The files of one export: the library's two files, read from their starts under a shared
// lock, and the new file the sheet goes to until it takes the place of the output path (or,
// when that is a link, of the file it leads to).
struct SheetFiles {
    DosStream* names = nullptr;
    DosStream* data = nullptr;
    DosStream* sheet = nullptr;
    bool replacing = false;  // a file stands at the target
    char target[kPathCapacity] = {};
    char sheetPath[kPathCapacity] = {};  // the new file's name; empty while it has none
};

struct SheetWork {
    const SheetLibrary& library;
    const SheetBuffers& buffers;
    uint32_t pictureBands;
    BYTE* band;
    SheetFiles& files;
};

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
DosStream* OpenLocked(const char* path, bool& busy) {
    DosStream* stream = StreamOpen(path, "rb");
    if (stream != nullptr && StreamLock(stream, kDosLockShared) != 0) {
        StreamClose(stream);
        busy = true;
        return nullptr;
    }
    return stream;
}

// A sheet replaces the file a link leads to, and leaves the link a link.
SheetResult ChooseTarget(const char* outputPath, SheetFiles& files) {
    files.replacing = DosIsOrdinaryFile(outputPath);
    if (!files.replacing) {
        std::snprintf(files.target, sizeof files.target, "%s", outputPath);
        return SheetResult::Written;
    }
    if (!DosResolveLinks(outputPath, files.target, sizeof files.target)) {
        return SheetResult::OutputNotCreated;
    }
    return DosMayWriteFile(files.target) ? SheetResult::Written : SheetResult::NotWritable;
}

// What an earlier, killed export left beside target under the new file's temporary names:
// files that are empty or begin as a sheet does. True when one was removed.
bool RemoveLeftovers(const char* target) {
    bool removed = false;
    for (int index = 0; index < kDosTemporaryNames; ++index) {
        char leftover[kPathCapacity];
        if (!DosTemporaryPath(target, index, leftover, sizeof leftover) ||
            !DosIsOrdinaryFile(leftover)) {
            continue;
        }
        DosStream* stream = StreamOpen(leftover, "rb");
        if (stream == nullptr) continue;
        BYTE start[2] = {};
        const size_t read = StreamRead(start, 1, sizeof start, stream);
        StreamClose(stream);
        const bool sheetLike = read == 0 || (read == sizeof start &&
                                             start[0] == bmp_file_header::kSignatureFirst &&
                                             start[1] == bmp_file_header::kSignatureSecond);
        if (sheetLike && DosRemove(leftover) == 0) removed = true;
    }
    return removed;
}

DosStream* CreateSheetFile(SheetFiles& files) {
    DosStream* sheet = StreamCreateNew(files.target, files.sheetPath, sizeof files.sheetPath);
    if (sheet == nullptr && RemoveLeftovers(files.target)) {
        sheet = StreamCreateNew(files.target, files.sheetPath, sizeof files.sheetPath);
    }
    return sheet;
}

SheetResult OpenSheetFiles(const SheetLibrary& library, const char* outputPath,
                           SheetFiles& files) {
    bool busy = false;
    files.names = OpenLocked(library.namesPath, busy);
    if (files.names == nullptr) return busy ? SheetResult::LibraryBusy : SheetResult::NamesNotOpened;
    files.data = OpenLocked(library.dataPath, busy);
    if (files.data == nullptr) return busy ? SheetResult::LibraryBusy : SheetResult::DataNotOpened;
    const SheetResult target = ChooseTarget(outputPath, files);
    if (target != SheetResult::Written) return target;
    files.sheet = CreateSheetFile(files);
    return files.sheet == nullptr ? SheetResult::OutputNotCreated : SheetResult::Written;
}

// The BMP file header, then the template with the sheet's width, height and image size set
// outright in the copy written: the template keeps the values it had.
SheetResult WriteHeaders(const SheetWork& work) {
    BYTE header[kPixelOffset] = {};
    header[bmp_file_header::kSignature] = bmp_file_header::kSignatureFirst;
    header[bmp_file_header::kSignature + 1] = bmp_file_header::kSignatureSecond;
    WriteLe32(header + bmp_file_header::kFileSize, FileSize(work.pictureBands));
    WriteLe32(header + bmp_file_header::kPixelOffset, kPixelOffset);
    BYTE* bitmapHeader = header + bmp_file_header::kSize;
    std::memcpy(bitmapHeader, work.buffers.headerTemplate, kBitmapHeaderSize);
    const uint32_t height = ImageHeight(work.pictureBands);
    SetDisplayHeaderGeometry(bitmapHeader, kWidth, static_cast<int32_t>(height),
                             kRowBytes * height);
    if (!WriteAll(work.files.sheet, header, bmp_file_header::kSize) ||
        !WriteAll(work.files.sheet, bitmapHeader, kBitmapHeaderSize)) {
        return SheetResult::WriteFailed;
    }
    return SheetResult::Written;
}

// The new file gets its whole length before any band is drawn, so that a full disk shows
// first: reserved by the file system, or, where it cannot reserve, written black once.
SheetResult ReserveBands(const SheetWork& work) {
    const int reserved = StreamReserve(work.files.sheet, FileSize(work.pictureBands));
    if (reserved == 0) return SheetResult::Written;
    if (reserved != kDosReserveUnsupported) return SheetResult::WriteFailed;
    std::memset(work.band, kBlack, kBandSize);
    for (uint32_t band = 0; band <= work.pictureBands; ++band) {
        if (!WriteAll(work.files.sheet, work.band, kBandSize)) return SheetResult::WriteFailed;
    }
    return SheetResult::Written;
}

// One picture with its framing; it counts only when every part of it arrived.
Read ReadPicture(DosStream* data, LibraryFormat format, BYTE* record) {
    BYTE framing[kPrintMasterPrefixSize];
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
SheetResult FillPictureBand(const SheetWork& work, BYTE* band) {
    BYTE* record = work.buffers.record;
    for (uint32_t cell = 0; cell < kCellsPerBand; ++cell) {
        const Read picture = ReadPicture(work.files.data, work.library.format, record);
        if (picture == Read::Error) return SheetResult::DataReadFailed;
        if (picture == Read::End) break;
        // A names file that has ended, or ends inside this record, gives what it has.
        char name[kNameRecordSize + 1] = {};
        if (ReadExactly(work.files.names, name, kNameRecordSize) == Read::Error) {
            return SheetResult::NamesReadFailed;
        }
        DrawPictureCell(band, cell, record, name);
    }
    return SheetResult::Written;
}

// Bands first to first + count - 1 composed into the group buffer, which holds them as the
// file stores them: the band drawn first (nearest the top of the image) last.
SheetResult ComposeGroup(const SheetWork& work, uint32_t first, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        BYTE* band = work.band + kBandSize * (count - 1 - i);
        std::memset(band, kWhite, kBandSize);
        if (first + i == 0) {
            DrawTitleBand(band, work.library.dataPath, work.library.namesPath);
            continue;
        }
        const SheetResult result = FillPictureBand(work, band);
        if (result != SheetResult::Written) return result;
    }
    return SheetResult::Written;
}

// Every band drawn once, from the title band down, and written once, a group of bands
// at a time to where the file stores them; the pictures and names are read in order.
SheetResult RenderBands(const SheetWork& work) {
    const uint32_t headerSize = DataFileHeaderSize(work.library.format);
    BYTE header[kNewPrintShopHeaderSize];
    if (work.pictureBands != 0 && headerSize != 0 &&
        ReadExactly(work.files.data, header, headerSize) == Read::Error) {
        return SheetResult::DataReadFailed;
    }
    const uint32_t bands = work.pictureBands + 1;
    for (uint32_t first = 0; first < bands; first += kBandsPerWrite) {
        const uint32_t count = std::min(kBandsPerWrite, bands - first);
        SheetResult result = ComposeGroup(work, first, count);
        const auto offset = static_cast<int32_t>(BandOffset(work.pictureBands, first + count - 1));
        if (result == SheetResult::Written &&
            (StreamSeek(work.files.sheet, offset, kSeekSet) != 0 ||
             !WriteAll(work.files.sheet, work.band, kBandSize * count))) {
            result = SheetResult::WriteFailed;
        }
        if (result != SheetResult::Written) return result;
    }
    return SheetResult::Written;
}

SheetResult ComposeSheet(const SheetWork& work) {
    SheetResult result = WriteHeaders(work);
    if (result == SheetResult::Written) result = ReserveBands(work);
    if (result == SheetResult::Written) result = RenderBands(work);
    return result;
}

// The new file counts once its bytes are on the storage; only then does it take the
// target's place, with the mode of the file it replaces, and the folder is synced so that
// the new entry survives a power cut too.
SheetResult PutSheetInPlace(SheetFiles& files) {
    if (StreamSync(files.sheet) != 0) return SheetResult::WriteFailed;
    if (files.replacing && StreamCopyMode(files.sheet, files.target) != 0) {
        return SheetResult::WriteFailed;
    }
    if (StreamPutInPlace(files.sheet, files.sheetPath, files.target) != 0 &&
        (!RemoveLeftovers(files.target) ||
         StreamPutInPlace(files.sheet, files.sheetPath, files.target) != 0)) {
        return SheetResult::ReplaceFailed;
    }
    files.sheetPath[0] = '\0';
    // The bytes are synced and in place: a failing close can lose nothing of them.
    StreamClose(files.sheet);
    files.sheet = nullptr;
    return DosSyncFolder(files.target) == 0 ? SheetResult::Written : SheetResult::NotDurable;
}

// False when a partial or unplaced sheet stays beside the output path.
bool CloseSheetFiles(SheetFiles& files) {
    if (files.sheet != nullptr) StreamClose(files.sheet);
    // A new file without a name is gone with its stream; a named one is still there only
    // when the sheet did not take its place.
    const bool removed = files.sheetPath[0] == '\0' || DosRemove(files.sheetPath) == 0;
    if (files.data != nullptr) StreamClose(files.data);
    if (files.names != nullptr) StreamClose(files.names);
    return removed;
}

}  // namespace

SheetResult WriteContactSheet(const SheetLibrary& library, const SheetBuffers& buffers,
                              const char* outputPath, char* unremovedPath) {
    if (unremovedPath != nullptr) unremovedPath[0] = '\0';
    if (!IsSmallPictureFormat(library.format)) return SheetResult::NotSmallPictures;
    if (gFontData == nullptr) return SheetResult::NoFont;
    BYTE* band = new (std::nothrow) BYTE[kBandSize * kBandsPerWrite];
    if (band == nullptr) return SheetResult::NoMemory;

    SheetFiles files;
    SheetResult result = OpenSheetFiles(library, outputPath, files);
    if (result == SheetResult::Written) {
        const SheetWork work{library, buffers, PictureBands(library.pictureCount), band,
                             files};
        result = ComposeSheet(work);
    }
    if (result == SheetResult::Written) result = PutSheetInPlace(files);
    if (!CloseSheetFiles(files) && unremovedPath != nullptr) {
        std::memcpy(unremovedPath, files.sheetPath, kPathCapacity);
    }
    delete[] band;
    return result;
}
