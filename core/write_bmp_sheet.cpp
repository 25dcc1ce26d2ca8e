// The BMP sheet's bytes: drawn band by band into a window of the file and written a window
// at a time, from the file's end (where the title band lies) to its start.
#include "core/write_bmp_sheet.h"

#include <algorithm>
#include <cstring>

#include "common/buffer_layout.h"
#include "core/contact_sheet_layout.h"
#include "core/read_whole.h"
#include "platform/byte_layout.h"
#include "platform/dos.h"

using namespace contact_sheet;

namespace {

// The file is written in windows of this many bytes, each starting at a multiple of it (the
// one at the file's end shorter): writes of whole, aligned pieces let the host keep the
// file's cached pages in large pieces, which costs it far less to write, sync and later
// free than the small pages a write at an odd offset leaves. A band is smaller than a window,
// so it lies in one window or across the boundary of two.
constexpr uint32_t kWindowSize = 128 * 1024;
static_assert(kBandSize < kWindowSize);

// The room: the window, then a band that crosses a window's start.
struct Room {
    BYTE* window;
    BYTE* crossing;
};

Room RoomOf(const BmpSheetWriting& writing) {
    return {writing.room, writing.room + kWindowSize};
}

SheetResult Failed(const SheetCanvas& canvas) {
    NoteFileFailure(*canvas.failure);
    return SheetResult::WriteFailed;
}

bool WriteAt(const SheetCanvas& canvas, const BYTE* bytes, uint32_t offset, uint32_t count) {
    return StreamSeek(canvas.stream, static_cast<int32_t>(offset), kSeekSet) == 0 &&
           StreamWrite(bytes, 1, count, canvas.stream) == count;
}

void ComposeBmpHeaders(const SheetCanvas& canvas, const BYTE* headerTemplate, BYTE* header) {
    const uint32_t pictureBands = canvas.bands - 1;
    std::memset(header, 0, bmp_file_header::kSize);
    header[bmp_file_header::kSignature] = bmp_file_header::kSignatureFirst;
    header[bmp_file_header::kSignature + 1] = bmp_file_header::kSignatureSecond;
    WriteLe32(header + bmp_file_header::kFileSize, FileSize(pictureBands));
    WriteLe32(header + bmp_file_header::kPixelOffset, kPixelOffset);
    BYTE* bitmapHeader = header + bmp_file_header::kSize;
    std::memcpy(bitmapHeader, headerTemplate, kBitmapHeaderSize);
    const uint32_t height = ImageHeight(pictureBands);
    SetDisplayHeaderGeometry(bitmapHeader, kWidth, static_cast<int32_t>(height),
                             kRowBytes * height);
}

// The headers go first, so that what a kill leaves under a temporary name begins as a sheet
// does and the next run clears it away (see IsBmpSheetLeftover); then the new file gets its
// whole length before any band is drawn, so that a full disk shows first: reserved by the
// file system, or, where it cannot reserve, written black once after the headers.
SheetResult StartBmpFile(const SheetCanvas& canvas, const BmpSheetWriting& writing,
                         BYTE* window) {
    const uint32_t fileSize = FileSize(canvas.bands - 1);
    ComposeBmpHeaders(canvas, writing.headerTemplate, window);
    if (!WriteAt(canvas, window, 0, kPixelOffset)) return Failed(canvas);
    const int reserved = StreamReserve(canvas.stream, fileSize);
    if (reserved == 0) return SheetResult::Written;
    if (reserved != kDosReserveUnsupported) return Failed(canvas);
    std::memset(window, kBlack, kWindowSize);
    for (uint32_t offset = kPixelOffset; offset < fileSize; offset += kWindowSize) {
        if (!WriteAt(canvas, window, offset, std::min(kWindowSize, fileSize - offset))) {
            return Failed(canvas);
        }
    }
    return SheetResult::Written;
}

// The window of the file [start, end) being filled: the bands drawn so far fill it from
// the lowest of them to end.
struct Window {
    uint32_t start;
    uint32_t end;
};

// Draws the band that lies at offset into the window, where it fits, or across the
// window's start: then its upper part completes the window, which is written, and its lower
// part begins the window below.
SheetResult DrawBandAt(const SheetCanvas& canvas, const Room& room, Window& window,
                       uint32_t offset) {
    if (offset >= window.start) {
        return DrawNextSheetBand(canvas, room.window + (offset - window.start));
    }
    const SheetResult drawn = DrawNextSheetBand(canvas, room.crossing);
    if (drawn != SheetResult::Written) return drawn;
    const uint32_t upper = offset + kBandSize - window.start;
    std::memcpy(room.window, room.crossing + (kBandSize - upper), upper);
    if (!WriteAt(canvas, room.window, window.start, window.end - window.start)) {
        return Failed(canvas);
    }
    window = {window.start - kWindowSize, window.start};
    std::memcpy(room.window + (offset - window.start), room.crossing, kBandSize - upper);
    return SheetResult::Written;
}

}  // namespace

const size_t kBmpSheetWritingSize = kWindowSize + kBandSize;

SheetResult WriteBmpSheet(const SheetCanvas& canvas, void* context) {
    const auto& writing = *static_cast<const BmpSheetWriting*>(context);
    const Room room = RoomOf(writing);
    SheetResult result = StartBmpFile(canvas, writing, room.window);
    const uint32_t pictureBands = canvas.bands - 1;
    const uint32_t fileSize = FileSize(pictureBands);
    Window window{(fileSize - 1) / kWindowSize * kWindowSize, fileSize};
    for (uint32_t band = 0; band < canvas.bands && result == SheetResult::Written; ++band) {
        result = DrawBandAt(canvas, room, window, BandOffset(pictureBands, band));
    }
    if (result != SheetResult::Written) return result;
    // The lowest band starts right after the headers, in the file's first window.
    ComposeBmpHeaders(canvas, writing.headerTemplate, room.window);
    return WriteAt(canvas, room.window, 0, window.end) ? SheetResult::Written : Failed(canvas);
}

bool IsBmpSheetLeftover(DosStream* stream) {
    BYTE start[2] = {};
    const int32_t read = ReadWhole(stream, start, sizeof start);
    return read == 0 || (read == sizeof start && start[0] == bmp_file_header::kSignatureFirst &&
                         start[1] == bmp_file_header::kSignatureSecond);
}
