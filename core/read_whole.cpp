// Whole reads of library files: a read the host or a failing disk cuts short is carried on,
// not taken for the end of the file. No desktop calls: the sheet command reads with them.
#include "core/read_whole.h"

#include "platform/windows.h"

int32_t ReadWhole(int16_t descriptor, void* buffer, uint32_t count) {
    auto* bytes = static_cast<BYTE*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        const int32_t step = DosRead(descriptor, bytes + done, count - done);
        if (step < 0) {
            return -1;
        }
        if (step == 0) {
            break;
        }
        done += static_cast<uint32_t>(step);
    }
    return static_cast<int32_t>(done);
}

int32_t ReadWhole(DosStream* stream, void* buffer, uint32_t count) {
    auto* bytes = static_cast<BYTE*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        const size_t step = StreamRead(bytes + done, 1, count - done, stream);
        if (step == 0) {
            break;
        }
        done += static_cast<uint32_t>(step);
    }
    if (done < count && !StreamAtEnd(stream)) {
        return -1;
    }
    return static_cast<int32_t>(done);
}
