// Pixel buffers: resizing keeps the pixels that stay and paints the new ones, even where a
// shrunk buffer still holds its old pixels, and a reused block never shows what it held.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/pixel_buffer.h"

namespace {

constexpr size_t kLarge = 400 * 400;  // large enough for its block to be kept when freed

bool AllAre(const PixelBuffer& buffer, size_t from, size_t to, COLORREF colour) {
    return std::all_of(buffer.data() + from, buffer.data() + to,
                       [colour](COLORREF pixel) { return pixel == colour; });
}

TEST(PixelBufferTest, ResizingKeepsTheFirstPixelsAndPaintsTheRest) {
    PixelBuffer buffer(kLarge, 1);
    buffer.Resize(kLarge / 2, 2);
    EXPECT_EQ(buffer.size(), kLarge / 2);
    EXPECT_TRUE(AllAre(buffer, 0, kLarge / 2, 1));
    buffer.Resize(kLarge, 3);  // back within the block it has: the old pixels are painted over
    EXPECT_TRUE(AllAre(buffer, 0, kLarge / 2, 1));
    EXPECT_TRUE(AllAre(buffer, kLarge / 2, kLarge, 3));
    buffer.Resize(kLarge * 2, 4);  // a larger block
    EXPECT_TRUE(AllAre(buffer, 0, kLarge / 2, 1));
    EXPECT_TRUE(AllAre(buffer, kLarge / 2, kLarge, 3));
    EXPECT_TRUE(AllAre(buffer, kLarge, kLarge * 2, 4));
}

TEST(PixelBufferTest, AReusedBlockIsPaintedAfresh) {
    const COLORREF* freed = nullptr;
    {
        PixelBuffer first(kLarge, 5);
        freed = first.data();
    }
    PixelBuffer second(kLarge, 6);
    EXPECT_EQ(second.data(), freed);  // the kept block is the one handed out
    EXPECT_TRUE(AllAre(second, 0, kLarge, 6));
    const COLORREF source[] = {7, 8, 9};
    PixelBuffer copy(source, 3);
    EXPECT_TRUE(std::equal(source, source + 3, copy.data()));
    PixelBuffer moved(std::move(second));
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(moved.size(), kLarge);
}

}  // namespace
