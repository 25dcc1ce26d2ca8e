// Closing a library: everything back to the reset state except the two paths, and the
// caption left alone once the main window is gone.
#include <gtest/gtest.h>

#include <string>

#include "common/library_state.h"
#include "library/picture_library.h"
#include "tests/library/library_test_fixture.h"

namespace {

using library_test::LibraryTest;

TEST_F(LibraryTest, CloseResetsTheStateButKeepsThePaths) {
    // Taken before the load, so blocks the fixture already holds are part of the count the close
    // must return to.
    const int blocksWithoutLibrary = SimLiveGlobalBlocks();
    const auto paths = WriteSmallLibrary(directory_.path(), "KEEP", NewPrintShop,
                                         {SmallPicture(), SmallPicture()}, {"A", "B"});
    // Loading by the names file also sets the data path, so both paths have something to keep.
    Load(paths.namesPath);
    ShowNextPicture();
    SetWindowText(gMainWindow, "Now Clipping KEEP.POG");
    // The flag and the small header geometry are set by hand, so the checks below see a change
    // made by the close and not values that were there already.
    gLibrary.loaded = 1;
    SetDisplayHeaderGeometry(gDisplayHeader, 8, 2, 4);

    CloseLibrary();

    EXPECT_EQ(gLibrary.loaded, 0);
    EXPECT_EQ(gLibrary.format, OldPrintShop);
    EXPECT_EQ(gLibrary.dataFile, -1);
    EXPECT_EQ(gLibrary.namesTable, nullptr);
    EXPECT_EQ(SimLiveGlobalBlocks(), blocksWithoutLibrary);
    EXPECT_EQ(gLibrary.pictureCount, 0);
    EXPECT_EQ(gLibrary.currentIndex, 0);
    EXPECT_EQ(gLibrary.nextIndex, 0);
    EXPECT_EQ(ReadLe32(gDisplayHeader + bitmap_header::kWidth), 176u);
    EXPECT_EQ(ReadLe32(gDisplayHeader + bitmap_header::kHeight), 104u);
    // A row of 176 one-bit pixels is 22 bytes, padded to 24 for the four-byte alignment of bitmap
    // rows; 24 times 104 rows is 2496.
    EXPECT_EQ(ReadLe32(gDisplayHeader + bitmap_header::kSizeImage), 2496u);
    EXPECT_EQ(std::string(gLibrary.dataPath), paths.dataPath);
    EXPECT_EQ(std::string(gLibrary.namesPath), paths.namesPath);
    EXPECT_EQ(CoreWindowText(gMainWindow), kDefaultCaption);
}

TEST_F(LibraryTest, CloseLeavesTheCaptionAloneWithoutAMainWindow) {
    HWND window = gMainWindow;
    SetWindowText(window, "Now Clipping GONE.DAT");
    // Only the global is cleared. The window itself still exists, so its caption can be read
    // through the saved handle.
    gMainWindow = nullptr;
    CloseLibrary();
    CloseLibrary();  // with nothing open as well
    EXPECT_EQ(CoreWindowText(window), "Now Clipping GONE.DAT");
    // Put back so that code running after the test finds the main window again.
    gMainWindow = window;
}

}  // namespace
