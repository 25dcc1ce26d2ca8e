// Pictures put on show for the clipboard tests, left in the display bitmap the way the
// small-picture and PrintPartner readers leave them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/buffers.h"
#include "clipboard/dib_copy.h"
#include "common/library_state.h"
#include "common/picture_records.h"
#include "library/show_next_picture.h"
#include "platform/windows.h"

// A stored small picture whose rows all differ and whose bytes vary along each row, so a
// row or byte taken from the wrong place shows.
inline std::vector<BYTE> PatternedSmallPicture() {
    std::vector<BYTE> record(kSmallPictureSize);
    for (uint32_t row = 0; row < kSmallPictureHeight; ++row) {
        for (uint32_t column = 0; column < kSmallPictureRowBytes; ++column) {
            record[row * kSmallPictureRowBytes + column] =
                static_cast<BYTE>(row * 29 + column * 13 + 1);
        }
    }
    return record;
}

inline void ShowSmallPicture(LibraryFormat format, const std::vector<BYTE>& record) {
    gLibrary.loaded = 1;
    gLibrary.format = format;
    gLibrary.displayWidth = kSmallDisplayWidth;
    gLibrary.displayHeight = kSmallDisplayHeight;
    SetDisplayHeaderGeometry(gDisplayHeader, kSmallDisplayWidth, kSmallDisplayHeight,
                             kSmallDisplayImageSize);
    ExpandSmallPicture(record.data(), gDisplayBits);
}

// A PrintPartner picture's geometry with every display line different, padding included,
// rather than doubled: a copy that keeps the wrong line of a pair shows.
inline void ShowPartnerLines(uint8_t rows, uint8_t bytesPerRow) {
    const int16_t width = static_cast<int16_t>(8 * bytesPerRow);
    const int16_t height = static_cast<int16_t>(2 * rows);
    const uint32_t stride = PaddedRowBytes(bytesPerRow);
    gLibrary.loaded = 1;
    gLibrary.format = PrintPartner;
    gLibrary.displayWidth = width;
    gLibrary.displayHeight = height;
    SetDisplayHeaderGeometry(gDisplayHeader, width, height, stride * height);
    for (uint32_t line = 0; line < static_cast<uint32_t>(height); ++line) {
        for (uint32_t column = 0; column < stride; ++column) {
            gDisplayBits[line * stride + column] = static_cast<BYTE>(line * 7 + column * 31 + 3);
        }
    }
}

// The block a copy of the picture on show is built into, without a clipboard.
inline std::vector<BYTE> BuildCopyOfDisplay(WPARAM command) {
    const CopyGeometry geometry =
        PlanCopy(command, gLibrary.format, gLibrary.displayWidth, gLibrary.displayHeight);
    std::vector<BYTE> block(geometry.blockSize);
    BuildCopyBlock(geometry, gDisplayHeader, gDisplayBits, block.data());
    return block;
}
