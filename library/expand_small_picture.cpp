// Expanding a stored 88 x 52 small picture into the 176 x 104 display bitmap: every pixel
// becomes two side by side on two lines, the bitmap's bottom line first.
#include <cstring>

#include "common/buffers.h"
#include "common/picture_records.h"
#include "library/show_next_picture.h"

namespace {

// Four pixels, the low nibble of bits, each doubled: 0b1010 becomes 0b11001100.
BYTE DoubleNibble(unsigned nibble) {
    BYTE doubled = 0;
    for (unsigned bit = 0; bit < 4; ++bit) {
        if ((nibble >> bit) & 1u) {
            doubled = static_cast<BYTE>(doubled | (0x3u << (2 * bit)));
        }
    }
    return doubled;
}

}  // namespace

void ExpandSmallPicture(const BYTE* rawPicture, BYTE* displayBits) {
    // Clearing also keeps the two padding bytes of every line zero.
    std::memset(displayBits, 0, kSmallDisplayImageSize);
    for (uint32_t row = 0; row < kSmallPictureHeight; ++row) {
        const BYTE* stored = rawPicture + row * kSmallPictureRowBytes;
        // Stored rows run top down, display lines bottom up.
        const uint32_t lowerLine = 2 * (kSmallPictureHeight - 1 - row);
        BYTE* lower = displayBits + lowerLine * kSmallDisplayStride;
        BYTE* upper = lower + kSmallDisplayStride;
        for (uint32_t k = 0; k < kSmallPictureRowBytes; ++k) {
            lower[2 * k] = upper[2 * k] = DoubleNibble(stored[k] >> 4);
            lower[2 * k + 1] = upper[2 * k + 1] = DoubleNibble(stored[k] & 0x0Fu);
        }
    }
}
