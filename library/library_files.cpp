// Whole reads of library files, so that a read the host or a failing disk cuts short is
// carried on rather than taken for the end of the file, and the messages naming a file.
#include "library/library_files.h"

#include <cstdio>

#include "common/program.h"
#include "platform/windows.h"

namespace {

// Room for a whole path and the longest message around it.
constexpr size_t kMessageSize = kPathCapacity + 96;

}  // namespace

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

void ShowFileMessage(const char* format, const char* path) {
    char text[kMessageSize];
    std::snprintf(text, sizeof text, format, path);
    MessageBox(nullptr, text, kDefaultCaption, MB_ICONHAND);
}
