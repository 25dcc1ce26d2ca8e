// One small picture record read from its place in the picture-data file. Calls nothing of
// the desktop, so that the command-line programs read with it.
#include "core/small_picture_reads.h"

#include <cstring>

#include "core/library_formats.h"
#include "core/read_whole.h"
#include "platform/dos.h"

bool ReadSmallPictureRecord(int16_t dataFile, LibraryFormat format, uint32_t index,
                            BYTE* record) {
    std::memset(record, 0, kSmallPictureSize);
    const uint32_t offset = PicturePixelsOffset(format, index);
    if (DosSeek(dataFile, static_cast<int32_t>(offset), kSeekSet) < 0) {
        return false;
    }
    return ReadWhole(dataFile, record, kSmallPictureSize) >= 0;
}
