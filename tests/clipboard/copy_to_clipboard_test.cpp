// The three copies on the simulated desktop: what reaches the clipboard (the picture, worked
// out here from its stored pixels, and nothing of what was there before), the cursors, and
// what a busy clipboard and a shortage of memory leave behind.
#include "clipboard/copy_to_clipboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/buffers.h"
#include "common/commands.h"
#include "common/library_state.h"
#include "platform/core/inspect.h"
#include "platform/sim/sim.h"
#include "tests/support/clipboard_pictures.h"
#include "tests/support/param_name.h"
#include "tests/support/platform_fixtures.h"

namespace {

const std::vector<uint16_t> kWaitThenArrow = {IDC_WAIT.id, IDC_ARROW.id};

void PutLe(std::vector<BYTE>& bytes, size_t offset, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<BYTE>(value >> (8 * i));
}

bool StoredPixelIsBlack(const std::vector<BYTE>& record, int x, int y) {
    constexpr int kRowBytes = 11;
    return (record[static_cast<size_t>(y * kRowBytes + x / 8)] >> (7 - x % 8)) & 1;
}

// The copy a user expects of a stored 88 x 52 picture, pixel by pixel: it is shown with each
// pixel doubled across and down, 176 x 104; a copy pixel stands for `across` by `down` shown
// pixels, all of one stored pixel. A one-bit DIB: the 40-byte header, white then black, and
// rows of whole 32-bit words, bottom row first.
std::vector<BYTE> ExpectedCopy(const std::vector<BYTE>& record, int across, int down) {
    const int width = 176 / across;
    const int height = 104 / down;
    const size_t stride = static_cast<size_t>((width + 31) / 32 * 4);
    const size_t pixels = 48;
    std::vector<BYTE> dib(pixels + stride * static_cast<size_t>(height));
    PutLe(dib, 0, 40, 4);
    PutLe(dib, 4, static_cast<uint32_t>(width), 4);
    PutLe(dib, 8, static_cast<uint32_t>(height), 4);
    PutLe(dib, 12, 1, 2);  // planes
    PutLe(dib, 14, 1, 2);  // bits a pixel
    PutLe(dib, 20, static_cast<uint32_t>(stride * static_cast<size_t>(height)), 4);
    PutLe(dib, 32, 2, 4);  // colours used
    PutLe(dib, 40, 0xFFFFFFFF, 4);  // white, its reserved byte 255 too; black stays 0
    for (int y = 0; y < height; ++y) {
        const size_t row = pixels + stride * static_cast<size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            if (StoredPixelIsBlack(record, x * across / 2, y * down / 2)) {
                dib[row + static_cast<size_t>(x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
            }
        }
    }
    return dib;
}

// A window to own the clipboard and the messages, and a small picture on show.
class CopyToClipboardTest : public testing::Test {
protected:
    void SetUp() override {
        SimReset();
        ASSERT_EQ(AllocateBuffers(), 1);
        RegisterTestClass();
        window_ = CreateTestWindow(WS_POPUP, 0, 0, 400, 400);
        ASSERT_NE(window_, nullptr);
        ShowSmallPicture(OldPrintMaster, PatternedSmallPicture());
        displayHeader_.assign(gDisplayHeader, gDisplayHeader + kBitmapHeaderSize);
    }
    void TearDown() override {
        FreeBuffers();
        gLibrary = LibraryState{};
        SimReset();
    }

    // Earlier contents of the clipboard, as another program would have left them.
    const std::vector<BYTE> earlier_ = {1, 2, 3, 4};
    HWND window_ = nullptr;
    std::vector<BYTE> displayHeader_;
};

struct CommandCase {
    const char* name;
    WPARAM command;
    size_t blockSize;
    int across, down;  // shown pixels for each copy pixel
};

class CopyCommandTest : public CopyToClipboardTest,
                        public testing::WithParamInterface<CommandCase> {};

TEST_P(CopyCommandTest, HandsItsBlockToTheClipboardAlone) {
    const CommandCase& c = GetParam();
    // What other programs put there first, in formats of their own.
    constexpr UINT kPrivateFormat = 0xC123;
    for (UINT format : {CF_TEXT, CF_BITMAP, kPrivateFormat}) SimPutClipboardData(format, earlier_);
    const int blocksBefore = SimLiveGlobalBlocks();

    EXPECT_EQ(CopyToClipboard(window_, c.command), 0);

    const auto data = SimClipboardData(CF_DIB);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->size(), c.blockSize);
    EXPECT_EQ(*data, ExpectedCopy(PatternedSmallPicture(), c.across, c.down));
    for (UINT format : {CF_TEXT, CF_BITMAP, kPrivateFormat}) {
        EXPECT_FALSE(SimClipboardData(format).has_value()) << "format " << format;
    }
    EXPECT_EQ(SimClipboardBlockFlags(CF_DIB), UINT{GMEM_MOVEABLE});  // nothing else
    EXPECT_EQ(SimLiveGlobalBlocks(), blocksBefore + 1);  // the clipboard's, nothing else
    EXPECT_EQ(std::vector<BYTE>(gDisplayHeader, gDisplayHeader + kBitmapHeaderSize),
              displayHeader_);
    EXPECT_EQ(SimCursorChanges(), kWaitThenArrow);
    EXPECT_TRUE(SimMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(SmallPicture, CopyCommandTest,
                         testing::Values(CommandCase{"Copy", kCommandCopy, 2544, 1, 1},
                                         CommandCase{"ThinCopy", kCommandThinCopy, 1296, 2, 1},
                                         CommandCase{"SmallCopy", kCommandSmallCopy, 672, 2, 2}),
                         ParamName());

TEST_F(CopyToClipboardTest, BusyClipboardKeepsItsContentsAndTheBlockIsFreed) {
    SimPutClipboardData(CF_DIB, earlier_);
    const int blocksBefore = SimLiveGlobalBlocks();
    SimSetClipboardBusy(true);

    EXPECT_EQ(CopyToClipboard(window_, kCommandCopy), 0);

    EXPECT_TRUE(SimMessageBoxes().empty());
    EXPECT_EQ(SimClipboardData(CF_DIB), earlier_);
    EXPECT_EQ(SimLiveGlobalBlocks(), blocksBefore);
    EXPECT_EQ(SimCursorChanges(), kWaitThenArrow);
}

struct FailureCase {
    const char* name;
    void (*failNth)(int nth);
};

class CopyOutOfMemoryTest : public CopyToClipboardTest,
                            public testing::WithParamInterface<FailureCase> {};

TEST_P(CopyOutOfMemoryTest, IsReportedAndLeavesTheClipboardAlone) {
    SimPutClipboardData(CF_DIB, earlier_);
    const int blocksBefore = SimLiveGlobalBlocks();
    GetParam().failNth(1);

    EXPECT_EQ(CopyToClipboard(window_, kCommandSmallCopy), -1);

    ASSERT_EQ(SimMessageBoxes().size(), 1u);
    const SimMessageBox& box = SimMessageBoxes().front();
    EXPECT_EQ(box.owner, window_);
    EXPECT_EQ(box.text, "Out Of Memory!");
    EXPECT_TRUE(box.nullCaption);
    EXPECT_EQ(box.flags, UINT{MB_SYSTEMMODAL | MB_ICONHAND});
    EXPECT_EQ(SimClipboardData(CF_DIB), earlier_);
    EXPECT_EQ(SimLiveGlobalBlocks(), blocksBefore);
    EXPECT_EQ(SimCursorChanges(), kWaitThenArrow);
}

INSTANTIATE_TEST_SUITE_P(AllocAndLock, CopyOutOfMemoryTest,
                         testing::Values(FailureCase{"GlobalAlloc", SimFailGlobalAlloc},
                                         FailureCase{"GlobalLock", SimFailGlobalLock}),
                         ParamName());

}  // namespace
