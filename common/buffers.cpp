// The five picture buffers, taken once from global memory at start-up and released at
// teardown, and the display bitmap header's first values.
#include "common/buffers.h"

#include <cstring>

BYTE* gRawPicture = nullptr;
BYTE* gWorkBuffer = nullptr;
BYTE* gDisplayHeader = nullptr;
BYTE* gExportHeaderTemplate = nullptr;
BYTE* gDisplayBits = nullptr;

namespace {

constexpr uint16_t kOnePlane = 1;
constexpr uint16_t kOneBitPerPixel = 1;
constexpr uint32_t kTwoColours = 2;
// Palette entry 0 is white with its reserved byte set as well: blue, green, red, 255.
constexpr uint32_t kWhiteEntry = 0xFFFFFFFF;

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

bool Allocate(Buffer& buffer) {
    buffer.block = GlobalAlloc(GMEM_FIXED, static_cast<DWORD>(buffer.size));
    if (buffer.block == nullptr) return false;
    *buffer.pointer = static_cast<BYTE*>(GlobalLock(buffer.block));
    return *buffer.pointer != nullptr;
}

void Release(Buffer& buffer) {
    if (buffer.block == nullptr) return;
    if (*buffer.pointer != nullptr) GlobalUnlock(buffer.block);
    GlobalFree(buffer.block);
    buffer.block = nullptr;
    *buffer.pointer = nullptr;
}

// A 176 x 104 one-bit picture, white for bit 0 and black for bit 1.
void InitialiseDisplayHeader(BYTE* header) {
    std::memset(header, 0, kBitmapHeaderSize);
    WriteLe32(header + bitmap_header::kSize, bitmap_header::kInfoHeaderSize);
    SetDisplayHeaderGeometry(header, kSmallDisplayWidth, kSmallDisplayHeight,
                             kSmallDisplayImageSize);
    WriteLe16(header + bitmap_header::kPlanes, kOnePlane);
    WriteLe16(header + bitmap_header::kBitCount, kOneBitPerPixel);
    WriteLe32(header + bitmap_header::kClrUsed, kTwoColours);
    WriteLe32(header + bitmap_header::kPaletteWhite, kWhiteEntry);
}

}  // namespace

int16_t AllocateBuffers() {
    for (Buffer* buffer : kAllocationOrder) {
        if (!Allocate(*buffer)) return 0;
    }
    InitialiseDisplayHeader(gDisplayHeader);
    std::memcpy(gExportHeaderTemplate, gDisplayHeader, kBitmapHeaderSize);
    return 1;
}

void FreeBuffers() {
    for (Buffer* buffer : kReleaseOrder) Release(*buffer);
}
