// Fixtures for the platform's own tests: resource builders and the recording window class.
#include "tests/support/platform_fixtures.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/byte_layout.h"
#include "platform/core/inspect.h"

namespace {
// The tail address is computed only after the resize, because growing the vector may move its
// storage.
void Put16(PlatformBytes& out, uint16_t value) {
    out.resize(out.size() + 2);
    WriteLe16(out.data() + out.size() - 2, value);
}
void Put32(PlatformBytes& out, uint32_t value) {
    out.resize(out.size() + 4);
    WriteLe32(out.data() + out.size() - 4, value);
}
// The closing zero is written even for an empty text, which therefore takes exactly one byte.
void PutText(PlatformBytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

size_t Stride(int width, uint16_t bitCount) {
    return DibRowStride(static_cast<size_t>(width), bitCount);
}

// The fields go out one by one in the order of BITMAPINFOHEADER. The height is passed as a
// positive number, which in this format means the bottom row is stored first, matching PackRows.
void PutInfoHeader(PlatformBytes& out, int width, int height, uint16_t bitCount, uint32_t colours,
                   uint32_t imageSize) {
    Put32(out, bitmap_header::kInfoHeaderSize);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, bitCount);
    // Compression 0 is BI_RGB, plain uncompressed rows.
    Put32(out, 0);
    Put32(out, imageSize);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, colours);
    Put32(out, 0);
}

void PutPalette(PlatformBytes& out, const std::vector<RGBQUAD>& palette) {
    for (const RGBQUAD& entry : palette) {
        out.insert(out.end(), {entry.rgbBlue, entry.rgbGreen, entry.rgbRed, entry.rgbReserved});
    }
}

// Packs rows of indices bottom-up at bitCount bits a pixel, rows padded to 4 bytes.
PlatformBytes PackRows(int width, uint16_t bitCount,
                       const std::vector<std::vector<uint8_t>>& rowsTopFirst) {
    size_t stride = Stride(width, bitCount);
    PlatformBytes bits(stride * rowsTopFirst.size(), 0);
    for (size_t r = 0; r < rowsTopFirst.size(); ++r) {
        // With three rows, top row 0 lands in stored row 2 and row 2 in stored row 0.
        size_t stored = rowsTopFirst.size() - 1 - r;
        for (int x = 0; x < width; ++x) {
            size_t bit = static_cast<size_t>(x) * bitCount;
            // The leftmost pixel takes the highest bits of its byte. At 4 bits, x = 2 starts at
            // bit 8 and is shifted by 4 into the high half of byte 1, while x = 3 is shifted by 0
            // into the low half. This needs a bitCount of 1, 2, 4 or 8, so that no pixel straddles
            // two bytes.
            unsigned shift = 8 - bitCount - bit % 8;
            // Pixels are merged with OR into a zeroed buffer, so an index too large for bitCount
            // would spill into its left neighbour.
            bits[stored * stride + bit / 8] |= static_cast<uint8_t>(rowsTopFirst[r][x] << shift);
        }
    }
    return bits;
}
}  // namespace

PlatformBytes MakeDib(int width, uint16_t bitCount, const std::vector<RGBQUAD>& palette,
                      const std::vector<std::vector<uint8_t>>& rowsTopFirst) {
    // The rows are packed first because the header, written ahead of them, states their size.
    PlatformBytes bits = PackRows(width, bitCount, rowsTopFirst);
    PlatformBytes out;
    PutInfoHeader(out, width, static_cast<int>(rowsTopFirst.size()), bitCount,
                  static_cast<uint32_t>(palette.size()), static_cast<uint32_t>(bits.size()));
    PutPalette(out, palette);
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

// Both grids must have 32 rows of at least 32 entries. The colour count is written as 0, which for
// 4 bits means the full 16, so the palette must hold 16 entries for the pixels to start where a
// reader expects them.
PlatformBytes MakeIcon(const std::vector<RGBQUAD>& palette,
                       const std::vector<std::vector<uint8_t>>& indices,
                       const std::vector<std::vector<bool>>& transparent) {
    constexpr int kSide = 32;
    PlatformBytes colours = PackRows(kSide, 4, indices);
    std::vector<std::vector<uint8_t>> maskRows(kSide, std::vector<uint8_t>(kSide));
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) maskRows[y][x] = transparent[y][x] ? 1 : 0;
    }
    PlatformBytes mask = PackRows(kSide, 1, maskRows);
    PlatformBytes image;
    // An icon's header counts the colour rows and the mask rows together, hence a height of 64 for
    // a 32-row picture.
    PutInfoHeader(image, kSide, 2 * kSide, 4, 0,
                  static_cast<uint32_t>(colours.size() + mask.size()));
    PutPalette(image, palette);
    image.insert(image.end(), colours.begin(), colours.end());
    image.insert(image.end(), mask.begin(), mask.end());

    PlatformBytes file;
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, 1);
    file.insert(file.end(), {kSide, kSide, 16, 0});
    Put16(file, 1);
    Put16(file, 4);
    Put32(file, static_cast<uint32_t>(image.size()));
    // The image starts at offset 22, after the 6-byte directory header and its single 16-byte
    // entry.
    Put32(file, 6 + 16);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

// Each entry takes 5 bytes, and the last one also gets FACCEL_END so that a reader knows where to
// stop. An empty list gives no bytes at all.
PlatformBytes MakeAccelerators(const std::vector<AccelSpec>& entries) {
    PlatformBytes out;
    for (size_t i = 0; i < entries.size(); ++i) {
        BYTE flags = entries[i].flags;
        if (i + 1 == entries.size()) flags |= FACCEL_END;
        out.push_back(flags);
        Put16(out, entries[i].key);
        Put16(out, entries[i].command);
    }
    return out;
}

PlatformBytes MakeDialogTemplate(uint32_t style, int16_t x, int16_t y, int16_t width,
                                 int16_t height, const std::string& caption,
                                 const std::vector<ControlSpec>& controls) {
    PlatformBytes out;
    Put32(out, style);
    // Negative values keep their 16-bit pattern, so -1 is stored as 0xFFFF.
    for (int16_t value : {x, y, width, height}) Put16(out, static_cast<uint16_t>(value));
    Put16(out, static_cast<uint16_t>(controls.size()));
    PutText(out, caption);
    for (const ControlSpec& control : controls) {
        Put32(out, control.style);
        for (int16_t value : {control.x, control.y, control.width, control.height, control.id}) {
            Put16(out, static_cast<uint16_t>(value));
        }
        PutText(out, control.className);
        PutText(out, control.text);
    }
    return out;
}

TestResources& TestResources::Add(uint16_t typeId, const std::string& name, PlatformBytes bytes) {
    // Each item has its own allocation, so its address stays the same when stored_ grows. The
    // empty type name marks a type given by number.
    stored_.push_back(std::make_unique<Stored>(Stored{"", name, std::move(bytes), typeId}));
    return *this;
}

TestResources& TestResources::AddNamedType(const std::string& typeName, const std::string& name,
                                           PlatformBytes bytes) {
    stored_.push_back(std::make_unique<Stored>(Stored{typeName, name, std::move(bytes), 0}));
    return *this;
}

// The table borrows pointers to the names and bytes in stored_ and to entries_, so this object
// must outlive every use of them.
HINSTANCE TestResources::Instance() {
    entries_.clear();
    for (const auto& item : stored_) {
        entries_.push_back(
            ResourceEntry{item->typeId, item->typeName.empty() ? nullptr : item->typeName.c_str(),
                          item->name.c_str(), item->bytes.data(), item->bytes.size()});
    }
    table_ = ResourceTable{entries_.data(), entries_.size()};
    return CoreMakeInstance(table_);
}

const char* const kTestClassName = "PLATFORMTEST";

std::vector<SeenMessage>& SeenMessages() {
    static std::vector<SeenMessage> seen;
    return seen;
}

static MessageHook& Hook() {
    static MessageHook hook;
    return hook;
}

void SetMessageHook(MessageHook hook) { Hook() = std::move(hook); }

// A message is logged before the hook sees it, so handled messages appear in the log too. The
// hook's result counts only when it returns true.
static LRESULT TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SeenMessages().push_back(SeenMessage{window, message, wParam, lParam});
    LRESULT result = 0;
    if (Hook() && Hook()(window, message, wParam, lParam, &result)) return result;
    return DefWindowProc(window, message, wParam, lParam);
}

// Clears the log and drops the hook left by an earlier test, so SetMessageHook must be called
// after this.
void RegisterTestClass(HBRUSH background) {
    SeenMessages().clear();
    Hook() = nullptr;
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = TestWindowProc;
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = kTestClassName;
    RegisterClass(&windowClass);
}

// The class must be registered first. Any message sent while the window is being created already
// reaches the log and the hook.
HWND CreateTestWindow(DWORD style, int16_t x, int16_t y, int16_t width, int16_t height,
                      HMENU menu) {
    return CreateWindow(kTestClassName, "test", style, x, y, width, height, nullptr, menu, nullptr,
                        nullptr);
}

// Returns a copy in order of arrival, which later messages do not change. A message sent while
// another is being handled comes after it.
std::vector<UINT> SeenMessageIds() {
    std::vector<UINT> ids;
    for (const SeenMessage& seen : SeenMessages()) ids.push_back(seen.message);
    return ids;
}
