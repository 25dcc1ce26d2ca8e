// The setting the library tests run in: a fresh simulated desktop, the program's buffers,
// a main window with its held device context, and a temporary directory for the files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/buffers.h"
#include "common/program.h"
#include "common/library_state.h"
#include "library/picture_library.h"
#include "library/show_next_picture.h"
#include "platform/core/inspect.h"
#include "platform/dos.h"
#include "platform/sim/sim.h"
#include "tests/support/app_session.h"
#include "tests/support/library_files.h"
#include "tests/support/platform_fixtures.h"

namespace library_test {

inline std::vector<uint8_t> RawPicture(size_t size) {
    return std::vector<uint8_t>(gRawPicture, gRawPicture + size);
}

class LibraryTest : public testing::Test {
protected:
    void SetUp() override {
        SimReset();
        ASSERT_EQ(AllocateBuffers(), 1);
        RegisterTestClass(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        gMainWindow = CreateTestWindow(WS_POPUP, 0, 0, kPictureAreaSize, kPictureAreaSize);
        ASSERT_NE(gMainWindow, nullptr);
        gHeldDC = GetDC(gMainWindow);
    }
    void TearDown() override {
        CloseLibrary();
        ReleaseDC(gMainWindow, gHeldDC);
        gHeldDC = nullptr;
        gMainWindow = nullptr;
        FreeBuffers();
        SimReset();
    }

    // Opens a library and shows its first picture, as the Load Library command does.
    void Load(const std::string& path) {
        ASSERT_EQ(OpenPictureLibrary(path.c_str()), 0);
        ShowNextPicture();
    }

    // After a step that could not go on: the library closed, the window repainted at once
    // and only then the one message, with the stop icon. Reads the call log since the
    // last SimTakeCallLog.
    void ExpectClosedAfterRepaintWith(const std::string& text) {
        EXPECT_EQ(gLibrary.dataFile, -1);
        EXPECT_EQ(gLibrary.partnerStream, nullptr);
        EXPECT_EQ(gLibrary.namesTable, nullptr);
        EXPECT_EQ(gLibrary.format, OldPrintShop);
        ASSERT_EQ(SimMessageBoxes().size(), 1u);
        const SimMessageBox& box = SimMessageBoxes()[0];
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.caption, kDefaultCaption);
        EXPECT_EQ(box.flags, MB_ICONHAND);
        const std::vector<std::string> order =
            CallsAmong(SimTakeCallLog(), {"InvalidateRect", "UpdateWindow", "MessageBox"});
        EXPECT_EQ(order, (std::vector<std::string>{"InvalidateRect", "UpdateWindow",
                                                   "MessageBox(" + text + ")"}));
    }

    TempDirectory directory_;
};

}  // namespace library_test
