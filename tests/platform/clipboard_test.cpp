// The clipboard and global memory: which blocks the clipboard owns and frees, another
// program holding it, and allocations and locks that fail on purpose.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sim/sim.h"
#include "tests/support/platform_fixtures.h"

namespace {

// Drives the simulated clipboard and global heap through the Windows calls and checks the outcome
// with Sim calls, which can look at the clipboard without opening it. The simulator's state
// outlives a test, so SetUp resets it before making the window that opens the clipboard. Tests
// fill blocks through Block and hand them over between OpenClipboard and CloseClipboard; the count
// of live blocks and GlobalFree's result then show who owns a block.
class ClipboardTest : public testing::Test {
protected:
    void SetUp() override {
        SimReset();
        RegisterTestClass();
        owner_ = CreateTestWindow(WS_POPUP, 0, 0, 10, 10);
    }
    // A block holding those bytes, as the program builds a clipboard copy.
    static HGLOBAL Block(const std::vector<BYTE>& bytes) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
        void* memory = GlobalLock(block);
        // The handle of a moveable block is not an address, so the bytes can be copied only
        // between GlobalLock and GlobalUnlock.
        std::memcpy(memory, bytes.data(), bytes.size());
        GlobalUnlock(block);
        return block;
    }
    HWND owner_ = nullptr;
};

TEST_F(ClipboardTest, TheClipboardOwnsWhatItIsGivenAndFreesItWhenReplaced) {
    HGLOBAL first = Block({1, 2, 3});
    HGLOBAL second = Block({4, 5});
    EXPECT_EQ(SimLiveGlobalBlocks(), 2);
    ASSERT_EQ(OpenClipboard(owner_), TRUE);
    EXPECT_EQ(EmptyClipboard(), TRUE);
    EXPECT_EQ(SetClipboardData(CF_DIB, first), first);
    // GlobalFree gives null on success and the handle itself on refusal, so getting first back
    // means the block was left alone.
    EXPECT_EQ(GlobalFree(first), first);  // not the program's to free any more
    EXPECT_EQ(SetClipboardData(CF_DIB, second), second);
    EXPECT_EQ(SimLiveGlobalBlocks(), 1);  // the first went when the second took its place
    EXPECT_EQ(GetClipboardData(CF_DIB), second);
    EXPECT_EQ(CloseClipboard(), TRUE);
    EXPECT_EQ(SimClipboardData(CF_DIB), (std::vector<BYTE>{4, 5}));
    EXPECT_FALSE(SimClipboardData(CF_TEXT).has_value());

    ASSERT_EQ(OpenClipboard(owner_), TRUE);
    // Closing left second with the clipboard; emptying is what frees it and takes the count from 1
    // to 0.
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(SimLiveGlobalBlocks(), 0);
    EXPECT_FALSE(SimClipboardData(CF_DIB).has_value());
}

TEST_F(ClipboardTest, OnlyOneOpeningAtATimeAndNotWhileAnotherProgramHoldsIt) {
    SimPutClipboardData(CF_DIB, {9});
    SimSetClipboardBusy(true);
    EXPECT_EQ(OpenClipboard(owner_), FALSE);
    EXPECT_EQ(EmptyClipboard(), FALSE);
    HGLOBAL block = Block({1});
    EXPECT_EQ(SetClipboardData(CF_DIB, block), nullptr);
    EXPECT_EQ(SimClipboardData(CF_DIB), std::vector<BYTE>{9});
    EXPECT_EQ(GlobalFree(block), nullptr);  // still the program's

    SimSetClipboardBusy(false);
    EXPECT_EQ(OpenClipboard(owner_), TRUE);
    // Openings do not nest, even for the same owner, so one close is enough and the next one finds
    // nothing open.
    EXPECT_EQ(OpenClipboard(owner_), FALSE);
    EXPECT_EQ(CloseClipboard(), TRUE);
    EXPECT_EQ(CloseClipboard(), FALSE);
    EXPECT_EQ(SimClipboardData(CF_DIB), std::vector<BYTE>{9});
    EXPECT_EQ(SimTakeCallLog().back(), "CloseClipboard");
}

TEST_F(ClipboardTest, TheNthAllocationOrLockFails) {
    SimFailGlobalAlloc(2);
    HGLOBAL first = GlobalAlloc(GMEM_MOVEABLE, 8);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 8), nullptr);
    HGLOBAL third = GlobalAlloc(GMEM_MOVEABLE, 8);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(GlobalSize(third), 8u);

    SimFailGlobalLock(1);
    // The failed lock leaves the block usable and adds no lock to it, which is why the single
    // unlock below already reaches zero and returns FALSE.
    EXPECT_EQ(GlobalLock(first), nullptr);
    auto* bytes = static_cast<BYTE*>(GlobalLock(first));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[7], 0);  // zeroed
    EXPECT_EQ(GlobalUnlock(first), FALSE);
    EXPECT_EQ(GlobalFree(first), nullptr);
    EXPECT_EQ(GlobalFree(first), first);  // already freed
    EXPECT_EQ(GlobalFree(third), nullptr);
    EXPECT_EQ(SimLiveGlobalBlocks(), 0);
    // Failed calls are logged like the others: three allocations though one gave null, two locks,
    // and three frees including the repeated one.
    EXPECT_EQ(SimTakeCallLog(),
              (std::vector<std::string>{"RegisterClass(PLATFORMTEST)", "CreateWindow(PLATFORMTEST)",
                                        "GlobalAlloc(8)", "GlobalAlloc(8)", "GlobalAlloc(8)",
                                        "GlobalLock", "GlobalLock", "GlobalUnlock", "GlobalFree",
                                        "GlobalFree", "GlobalFree"}));
}

}  // namespace
