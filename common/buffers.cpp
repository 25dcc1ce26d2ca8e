// The five picture buffers, taken once from global memory at start-up and released at
// teardown, and the display bitmap header's first values.
#include "common/buffers.h"

#include <cstring>

// Each table entry ties one of these pointers to its size and its global block, so a single pair
// of helpers takes and releases all five. The pointers are null before AllocateBuffers and again
// after FreeBuffers.
BYTE* gRawPicture = nullptr;
BYTE* gWorkBuffer = nullptr;
BYTE* gDisplayHeader = nullptr;
BYTE* gExportHeaderTemplate = nullptr;
BYTE* gDisplayBits = nullptr;

namespace {

struct Buffer {
    BYTE** pointer;
    size_t size;
    HGLOBAL block;
};

Buffer rawPicture{&gRawPicture, kRawPictureBufferSize, nullptr};
Buffer workBuffer{&gWorkBuffer, kWorkBufferSize, nullptr};
Buffer displayHeader{&gDisplayHeader, kBitmapHeaderSize, nullptr};
Buffer exportTemplate{&gExportHeaderTemplate, kBitmapHeaderSize, nullptr};
Buffer displayBits{&gDisplayBits, kDisplayBitsSize, nullptr};

Buffer* const kAllocationOrder[] = {&rawPicture, &workBuffer, &displayHeader, &exportTemplate,
                                    &displayBits};
Buffer* const kReleaseOrder[] = {&displayBits, &displayHeader, &exportTemplate, &rawPicture,
                                 &workBuffer};

// When the lock fails, the block stays recorded so that Release can still free it.
bool Allocate(Buffer& buffer) {
    buffer.block = GlobalAlloc(GMEM_FIXED, static_cast<DWORD>(buffer.size));
    if (buffer.block == nullptr) return false;
    *buffer.pointer = static_cast<BYTE*>(GlobalLock(buffer.block));
    return *buffer.pointer != nullptr;
}

void Release(Buffer& buffer) {
    // A null block was never taken or is already released, so FreeBuffers may follow a partial
    // allocation or run twice.
    if (buffer.block == nullptr) return;
    if (*buffer.pointer != nullptr) GlobalUnlock(buffer.block);
    GlobalFree(buffer.block);
    buffer.block = nullptr;
    *buffer.pointer = nullptr;
}

}  // namespace

int16_t AllocateBuffers() {
    for (Buffer* buffer : kAllocationOrder) {
        if (!Allocate(*buffer)) return 0;
    }
    InitialiseDisplayHeader(gDisplayHeader);
    // Copied only after the header is initialised, as GMEM_FIXED memory arrives with undefined
    // contents.
    std::memcpy(gExportHeaderTemplate, gDisplayHeader, kBitmapHeaderSize);
    return 1;
}

void FreeBuffers() {
    for (Buffer* buffer : kReleaseOrder) Release(*buffer);
}
