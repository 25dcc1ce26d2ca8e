// The PNG encoder of the contact sheet: each band drawn once by the core, its rows handed to
// libpng top row first, and the bytes written to the new file as they come.
#include "cli/write_png_sheet.h"

#include <algorithm>
#include <vector>

#include "cli/png_encode.h"
#include "core/contact_sheet_layout.h"
#include "core/read_whole.h"

using namespace contact_sheet;

namespace {

constexpr BYTE kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The signature, then the header chunk: its length, type, 13 bytes of data and its CRC.
constexpr int32_t kSmallestPng = sizeof kPngSignature + 4 + 4 + 13 + 4;

// The sheet as the PNG's rows: the band that holds the row asked for, drawn when the rows
// reach it, and why the encoding stopped, when a band or a write failed.
struct PngSheet {
    const SheetCanvas& canvas;
    std::vector<BYTE> band = std::vector<BYTE>(kBandSize);
    uint32_t bandsDrawn = 0;
    SheetResult failed = SheetResult::Written;
};

const BYTE* SheetRow(void* context, uint32_t y) {
    auto& sheet = *static_cast<PngSheet*>(context);
    if (y / kBandRows == sheet.bandsDrawn) {
        sheet.failed = DrawNextSheetBand(sheet.canvas, sheet.band.data());
        if (sheet.failed != SheetResult::Written) return nullptr;
        ++sheet.bandsDrawn;
    }
    // A band holds its rows as a BMP file stores them, the bottom row first.
    return sheet.band.data() + (kBandRows - 1 - y % kBandRows) * kRowBytes;
}

bool WriteToSheet(void* context, const BYTE* bytes, size_t count) {
    auto& sheet = *static_cast<PngSheet*>(context);
    if (StreamWrite(bytes, 1, count, sheet.canvas.stream) == count) return true;
    NoteFileFailure(*sheet.canvas.failure);
    sheet.failed = SheetResult::WriteFailed;
    return false;
}

SheetResult WritePng(const SheetCanvas& canvas, void*) {
    PngSheet sheet{canvas};
    const OneBitRows rows{kWidth, kBandRows * canvas.bands, SheetRow, &sheet};
    if (EncodePngRows(rows, PngSink{WriteToSheet, &sheet})) return SheetResult::Written;
    return sheet.failed != SheetResult::Written ? sheet.failed : SheetResult::NoMemory;
}

// Whether the file open on stream begins as a PNG file does, or is still empty: only such a
// file, under a temporary name of the sheet's, is what a killed run left.
bool PngLike(DosStream* stream) {
    BYTE start[sizeof kPngSignature] = {};
    const int32_t read = ReadWhole(stream, start, sizeof start);
    return read == 0 || (read == sizeof start &&
                         std::equal(start, start + sizeof start, kPngSignature));
}

}  // namespace

const SheetFileMark& PngSheetFileMark() {
    static const SheetFileMark mark{kPngSignature, sizeof kPngSignature, kSmallestPng};
    return mark;
}

SheetResult WritePngSheet(const SheetLibrary& library, const SheetBuffers& buffers,
                          const char* outputPath, SheetDetails* details,
                          const SheetTarget* checked, WrittenSheet** unsynced) {
    const SheetEncoder png{PngSheetFileMark(), PngLike, WritePng, nullptr};
    return WriteContactSheetAs(library, buffers, png, outputPath, details, checked, unsynced);
}
