// GetOpenFileName: what the desktop is asked, and the chosen path handed back only when it
// fits the caller's buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sim/sim.h"
#include "tests/support/param_name.h"
#include "tests/support/platform_fixtures.h"

namespace {

constexpr char kFilter[] = "Any Old Files(*.*)\0*.*\0DAT Files(*.DAT)\0*.DAT\0";
constexpr DWORD kBufferSize = 16;

class OpenFileDialogTest : public testing::Test {
protected:
    void SetUp() override {
        SimReset();
        RegisterTestClass();
        owner_ = CreateTestWindow(WS_POPUP, 0, 0, 10, 10);
        std::memset(file_, '#', sizeof file_);
        std::strcpy(file_, "ANIMALS.BMP");
        dialog_.lStructSize = sizeof dialog_;
        dialog_.hwndOwner = owner_;
        dialog_.lpstrFilter = kFilter;
        dialog_.nFilterIndex = 2;
        dialog_.lpstrFile = file_;
        dialog_.nMaxFile = kBufferSize;
        dialog_.lpstrInitialDir = "";
        dialog_.lpstrTitle = "Select/Enter Filename";
        dialog_.Flags = OFN_HIDEREADONLY;
    }
    HWND owner_ = nullptr;
    char file_[kBufferSize + 4];
    OPENFILENAME dialog_{};
};

TEST_F(OpenFileDialogTest, TheRequestCarriesTheDialogRecord) {
    EXPECT_EQ(GetOpenFileName(&dialog_), FALSE);  // unscripted: cancelled
    ASSERT_EQ(SimOpenFileRequests().size(), 1u);
    const OpenFileRequest& request = SimOpenFileRequests()[0];
    EXPECT_EQ(request.owner, owner_);
    EXPECT_EQ(request.title, "Select/Enter Filename");
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(request.filters,
              (std::vector<Pair>{{"Any Old Files(*.*)", "*.*"}, {"DAT Files(*.DAT)", "*.DAT"}}));
    EXPECT_EQ(request.filterIndex, 2);
    EXPECT_EQ(request.proposedName, "ANIMALS.BMP");
    EXPECT_EQ(request.initialDirectory, "");
    EXPECT_EQ(request.flags, OFN_HIDEREADONLY);
    EXPECT_STREQ(file_, "ANIMALS.BMP");
}

struct PathCase {
    const char* name;
    const char* path;
    WORD fileOffset;
    WORD extensionOffset;
};

// Fifteen characters and the terminator fill the 16-byte buffer exactly.
const PathCase kFittingPaths[] = {
    {"backslashes", "C:\\ART\\CATS.DAT", 7, 12},
    {"slashes", "/tmp/a.b/CATS", 9, 13},
    {"colon", "A:CATS.DAT", 2, 7},
    {"dot_in_directory", "/x.y/z", 5, 6},
};

class FittingPathTest : public OpenFileDialogTest, public testing::WithParamInterface<PathCase> {};

TEST_P(FittingPathTest, IsCopiedWithItsNameAndExtensionOffsets) {
    SimAnswerOpenFile(std::string(GetParam().path));
    EXPECT_EQ(GetOpenFileName(&dialog_), TRUE);
    EXPECT_STREQ(file_, GetParam().path);
    EXPECT_EQ(dialog_.nFileOffset, GetParam().fileOffset);
    EXPECT_EQ(dialog_.nFileExtension, GetParam().extensionOffset);
    EXPECT_TRUE(SimMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, FittingPathTest, testing::ValuesIn(kFittingPaths),
                         ParamName());

TEST_F(OpenFileDialogTest, APathThatDoesNotFitIsRefusedWithAMessage) {
    const std::string tooLong = "C:\\ART\\CATS.DATX";  // 16 characters
    SimAnswerOpenFile(tooLong);
    EXPECT_EQ(GetOpenFileName(&dialog_), FALSE);
    ASSERT_EQ(SimMessageBoxes().size(), 1u);
    const SimMessageBox& box = SimMessageBoxes()[0];
    EXPECT_EQ(box.owner, owner_);
    EXPECT_EQ(box.text, "The path is too long for this program:\n" + tooLong);
    EXPECT_EQ(box.caption, "Select/Enter Filename");
    EXPECT_EQ(box.flags, MB_ICONHAND);
    EXPECT_STREQ(file_, "ANIMALS.BMP");
    EXPECT_EQ(file_[kBufferSize], '#');
}

TEST_F(OpenFileDialogTest, ACancelledDialogChangesNothing) {
    SimAnswerOpenFile(std::nullopt);
    EXPECT_EQ(GetOpenFileName(&dialog_), FALSE);
    EXPECT_STREQ(file_, "ANIMALS.BMP");
}

}  // namespace
