// The three copies on the simulated desktop: what reaches the clipboard, the cursors, and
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
};

class CopyCommandTest : public CopyToClipboardTest,
                        public testing::WithParamInterface<CommandCase> {};

TEST_P(CopyCommandTest, HandsItsBlockToTheClipboard) {
    const CommandCase& c = GetParam();
    const int blocksBefore = SimLiveGlobalBlocks();

    EXPECT_EQ(CopyToClipboard(window_, c.command), 0);

    const auto data = SimClipboardData(CF_DIB);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->size(), c.blockSize);
    EXPECT_EQ(*data, BuildCopyOfDisplay(c.command));
    EXPECT_EQ(SimClipboardBlockFlags(CF_DIB), UINT{GMEM_MOVEABLE});  // nothing else
    EXPECT_EQ(SimLiveGlobalBlocks(), blocksBefore + 1);  // the clipboard's, nothing else
    EXPECT_EQ(std::vector<BYTE>(gDisplayHeader, gDisplayHeader + kBitmapHeaderSize),
              displayHeader_);
    EXPECT_EQ(SimCursorChanges(), kWaitThenArrow);
    EXPECT_TRUE(SimMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(SmallPicture, CopyCommandTest,
                         testing::Values(CommandCase{"Copy", kCommandCopy, 2544},
                                         CommandCase{"ThinCopy", kCommandThinCopy, 1296},
                                         CommandCase{"SmallCopy", kCommandSmallCopy, 672}),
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
