// One small picture record read from its place in the picture-data file, alone or from a
// piece read ahead. Calls nothing of the desktop, so that the command-line programs read
// with it.
#include "core/small_picture_reads.h"

#include <algorithm>
#include <cstring>

#include "core/library_formats.h"
#include "core/read_whole.h"
#include "platform/dos.h"

namespace {

// The most a window reads at once: about a hundred records, so that a library's reading
// costs a call for each hundred pictures and the same memory whatever its size.
constexpr uint32_t kWindowBytes = 64 * 1024;

// Whether the window holds what the file has of the record at offset: all of it, or the
// part before the file's end.
bool WindowHolds(const SmallRecordWindow& window, uint32_t offset) {
    if (offset < window.start) return false;
    const uint32_t end = window.start + window.held;
    return offset + kSmallPictureSize <= end || (window.atEnd && offset <= end);
}

// Reads the window afresh from offset, as far as the library's last record reaches.
bool FillWindow(int16_t dataFile, uint32_t offset, uint32_t recordsEnd,
                SmallRecordWindow& window) {
    const uint32_t wanted =
        std::min(kWindowBytes, std::max(recordsEnd, offset + kSmallPictureSize) - offset);
    // A small library's window holds that library and no more.
    if (window.bytes.size() < wanted) window.bytes.resize(wanted);
    window.start = offset;
    window.held = 0;
    if (DosSeek(dataFile, static_cast<int32_t>(offset), kSeekSet) < 0) return false;
    const int32_t got = ReadWhole(dataFile, window.bytes.data(), wanted);
    if (got < 0) return false;
    window.held = static_cast<uint32_t>(got);
    window.atEnd = window.held < wanted;
    return true;
}

}  // namespace

bool ReadSmallPictureRecord(int16_t dataFile, LibraryFormat format, uint32_t index,
                            BYTE* record) {
    std::memset(record, 0, kSmallPictureSize);
    const uint32_t offset = PicturePixelsOffset(format, index);
    if (DosSeek(dataFile, static_cast<int32_t>(offset), kSeekSet) < 0) {
        return false;
    }
    return ReadWhole(dataFile, record, kSmallPictureSize) >= 0;
}

bool ReadSmallPictureRecordAhead(int16_t dataFile, LibraryFormat format, uint32_t index,
                                 uint32_t count, SmallRecordWindow& window, BYTE* record) {
    std::memset(record, 0, kSmallPictureSize);
    const uint32_t offset = PicturePixelsOffset(format, index);
    const uint32_t recordsEnd = count == 0 ? 0 : PicturePixelsOffset(format, count - 1) +
                                                     kSmallPictureSize;
    if (!WindowHolds(window, offset) && !FillWindow(dataFile, offset, recordsEnd, window)) {
        return false;
    }
    const uint32_t held = window.start + window.held - offset;
    std::memcpy(record, window.bytes.data() + (offset - window.start),
                std::min(held, kSmallPictureSize));
    return true;
}
