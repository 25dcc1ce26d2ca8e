// Pixel buffers, and the blocks of freed ones kept for reuse: a few, each of the size it had.
#include "platform/core/pixel_buffer.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

namespace {

// Smaller blocks come cheaply from the allocator; a window and a bitmap or two of the
// largest sizes in use are worth keeping.
constexpr size_t kSmallestKept = 64 * 1024 / sizeof(COLORREF);
constexpr size_t kMostKept = 8;

struct Block {
    COLORREF* pixels;
    size_t capacity;
};

// Never destroyed, so that the blocks it holds stay reachable to the leak check at exit.
std::vector<Block>& Kept() {
    static auto* kept = new std::vector<Block>;
    return *kept;
}

COLORREF* TakeBlock(size_t capacity) {
    if (capacity == 0) return nullptr;
    // The most recently kept first: its memory is the likeliest to be in the cache.
    auto& kept = Kept();
    const auto found = std::find_if(kept.rbegin(), kept.rend(), [capacity](const Block& block) {
        return block.capacity == capacity;
    });
    if (found == kept.rend()) {
        return static_cast<COLORREF*>(::operator new(capacity * sizeof(COLORREF)));
    }
    COLORREF* pixels = found->pixels;
    kept.erase(std::next(found).base());
    return pixels;
}

void GiveBack(COLORREF* pixels, size_t capacity) {
    if (pixels == nullptr) return;
    auto& kept = Kept();
    if (capacity < kSmallestKept) {
        ::operator delete(pixels);
        return;
    }
    if (kept.size() == kMostKept) {
        ::operator delete(kept.front().pixels);
        kept.erase(kept.begin());
    }
    kept.push_back(Block{pixels, capacity});
}

}  // namespace

PixelBuffer::PixelBuffer(size_t count, COLORREF colour)
    : pixels_(TakeBlock(count)), size_(count), capacity_(count) {
    std::fill_n(pixels_, count, colour);
}

PixelBuffer::PixelBuffer(const COLORREF* pixels, size_t count)
    : pixels_(TakeBlock(count)), size_(count), capacity_(count) {
    std::copy_n(pixels, count, pixels_);
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : pixels_(std::exchange(other.pixels_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
        Release();
        pixels_ = std::exchange(other.pixels_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

PixelBuffer::~PixelBuffer() { Release(); }

void PixelBuffer::Release() {
    GiveBack(pixels_, capacity_);
    pixels_ = nullptr;
    size_ = capacity_ = 0;
}

void PixelBuffer::Resize(size_t count, COLORREF colour) {
    if (count <= capacity_) {
        std::fill(pixels_ + std::min(size_, count), pixels_ + count, colour);
        size_ = count;
        return;
    }
    PixelBuffer larger(count, colour);
    std::copy_n(pixels_, size_, larger.pixels_);
    *this = std::move(larger);
}

void FillPixelRows(COLORREF* pixels, int rowLength, const RECT& area, COLORREF colour) {
    if (area.right <= area.left || area.bottom <= area.top) return;
    const size_t columns = static_cast<size_t>(area.right - area.left);
    COLORREF* first = pixels + static_cast<ptrdiff_t>(area.top) * rowLength + area.left;
    std::fill_n(first, columns, colour);
    for (int y = area.top + 1; y < area.bottom; ++y) {
        std::memcpy(pixels + static_cast<ptrdiff_t>(y) * rowLength + area.left, first,
                    columns * sizeof(COLORREF));
    }
}
