// The pixels of window surfaces and bitmaps. Large blocks are kept when freed and handed
// out again, because every start-up of the program makes and drops the same 400 x 400
// surfaces, and fresh memory of that size costs a page fault every 4 KB.
#pragma once

#include <cstddef>

#include "platform/windows.h"

class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(size_t count, COLORREF colour);
    PixelBuffer(const COLORREF* pixels, size_t count);  // a copy of them
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;
    ~PixelBuffer();

    COLORREF* data() { return pixels_; }
    const COLORREF* data() const { return pixels_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Keeps the first pixels; any added are colour.
    void Resize(size_t count, COLORREF colour);

private:
    void Release();

    COLORREF* pixels_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// Fills a rectangle of rows of pixels, rowLength to a row, with one colour: the first row
// pixel by pixel, the others copied from it, which is several times faster.
void FillPixelRows(COLORREF* pixels, int rowLength, const RECT& area, COLORREF colour);
