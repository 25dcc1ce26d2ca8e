// GetOpenFileName: what the desktop is asked, the chosen path handed back only when it
// fits the caller's buffer, and the folder the user ended in made the current one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/sim/sim.h"
#include "tests/support/param_name.h"
#include "tests/support/platform_fixtures.h"
#include "tests/support/temp_directory.h"

namespace {

// Calls GetOpenFileName with one OPENFILENAME record and checks the request the desktop receives,
// what comes back in the record and its buffer, and the current folder afterwards. The user's
// answer has to be scripted with SimAnswerOpenFile before the call, since an unscripted dialog
// counts as cancelled. Two parameterised fixtures build on the basic one: one for paths that fit
// the buffer, one for the folder the user ends in. The current folder belongs to the whole
// process, so the tests that move it reset the desktop when they finish.
constexpr char kFilter[] = "Any Old Files(*.*)\0*.*\0DAT Files(*.DAT)\0*.DAT\0";
constexpr DWORD kBufferSize = 16;

class OpenFileDialogTest : public testing::Test {
protected:
    void SetUp() override {
        SimReset();
        RegisterTestClass();
        owner_ = CreateTestWindow(WS_POPUP, 0, 0, 10, 10);
        // The array is four bytes longer than nMaxFile says. Those bytes keep their '#', so a
        // write beyond the stated size would show at file_[kBufferSize].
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
    // The filter string holds pairs of description and pattern, each ended by a zero. The
    // literal's own terminator supplies the second zero in a row that ends the list.
    EXPECT_EQ(request.filters,
              (std::vector<Pair>{{"Any Old Files(*.*)", "*.*"}, {"DAT Files(*.DAT)", "*.DAT"}}));
    EXPECT_EQ(request.filterIndex, 2);
    EXPECT_EQ(request.proposedName, "ANIMALS.BMP");
    EXPECT_EQ(request.initialDirectory, "");
    EXPECT_EQ(request.flags, OFN_HIDEREADONLY);
    EXPECT_EQ(request.startFolder, std::filesystem::current_path().string());
    EXPECT_STREQ(file_, "ANIMALS.BMP");
}

// A path and the positions, counted from its start, of its file name and extension. In
// C:\ART\CATS.DAT the name starts at 7, after the last backslash, and the extension at 12, after
// the dot. Without a dot in the name the extension offset is the path's length: 13 for
// /tmp/a.b/CATS, where the folder's dot does not count.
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
    // One character too many: with its terminator it needs 17 bytes, and nMaxFile is 16.
    const std::string tooLong = "C:\\ART\\CATS.DATX";  // 16 characters
    SimAnswerOpenFile(tooLong);
    EXPECT_EQ(GetOpenFileName(&dialog_), FALSE);
    ASSERT_EQ(SimMessageBoxes().size(), 1u);
    const SimMessageBox& box = SimMessageBoxes()[0];
    EXPECT_EQ(box.owner, owner_);
    EXPECT_EQ(box.text, "The path is too long for this program:\n" + tooLong);
    // The refusal appears under the dialog's own title and belongs to the same owner window.
    EXPECT_EQ(box.caption, "Select/Enter Filename");
    EXPECT_EQ(box.flags, MB_ICONHAND);
    // The refused path is not copied even in part; the proposed name is still there.
    EXPECT_STREQ(file_, "ANIMALS.BMP");
    EXPECT_EQ(file_[kBufferSize], '#');
}

TEST_F(OpenFileDialogTest, ACancelledDialogChangesNothing) {
    SimAnswerOpenFile(std::nullopt);
    EXPECT_EQ(GetOpenFileName(&dialog_), FALSE);
    EXPECT_STREQ(file_, "ANIMALS.BMP");
}

// Where the user ends: the folder of a chosen file, or one they moved to and cancelled in.
struct EndCase {
    const char* name;
    const char* chosen;     // under the test's folder; null: cancelled
    const char* endFolder;  // under the test's folder; null: the chosen file's
    DWORD flags;
    const char* current;  // the current folder afterwards, under the test's; null: unchanged
};

// The folder is created as sub, so the SUB case passes only if it is found without regard to
// letter case. No folder called gone is ever made, so that move cannot happen and the current
// folder stays.
const EndCase kEndCases[] = {
    {"confirmed", "sub/CATS.DAT", nullptr, OFN_HIDEREADONLY, "sub"},
    {"confirmed_in_another_letter_case", "SUB/cats.dat", nullptr, OFN_HIDEREADONLY, "sub"},
    {"cancelled_after_moving", nullptr, "sub", OFN_HIDEREADONLY, "sub"},
    {"cancelled_where_it_started", nullptr, nullptr, OFN_HIDEREADONLY, nullptr},
    {"folder_gone_meanwhile", nullptr, "gone", OFN_HIDEREADONLY, nullptr},
    {"confirmed_keeping_the_folder", "sub/CATS.DAT", nullptr, OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
     nullptr},
    {"cancelled_keeping_the_folder", nullptr, "sub", OFN_HIDEREADONLY | OFN_NOCHANGEDIR, nullptr},
};

class DialogEndTest : public OpenFileDialogTest, public testing::WithParamInterface<EndCase> {
protected:
    // The base SetUp has to run first, because it points dialog_ at the 16-byte buffer. The larger
    // one replaces it here, to leave room for full paths under the temporary directory.
    void SetUp() override {
        OpenFileDialogTest::SetUp();
        directory_.MakeDirectory("sub");
        dialog_.lpstrFile = path_;
        dialog_.nMaxFile = sizeof path_;
    }
    // Runs before the members are destroyed, so the process has left directory_ by then.
    void TearDown() override { SimReset(); }  // back to the folder the tests started in

    TempDirectory directory_;
    char path_[1024] = {};
};

TEST_P(DialogEndTest, MovesTheCurrentFolderUnlessAskedNotTo) {
    const EndCase& end = GetParam();
    // Taken before the dialog runs, since the call may change the current folder.
    const std::filesystem::path before = std::filesystem::current_path();
    std::optional<std::string> chosen;
    if (end.chosen != nullptr) chosen = directory_.File(end.chosen);
    SimAnswerOpenFile(chosen, end.endFolder != nullptr ? directory_.File(end.endFolder) : "");
    dialog_.Flags = end.flags;
    EXPECT_EQ(GetOpenFileName(&dialog_), chosen ? TRUE : FALSE);

    const std::filesystem::path expected =
        end.current != nullptr ? std::filesystem::path(directory_.File(end.current)) : before;
    // Compares the folders on disk and not their spelling, so letter case or a link in the
    // temporary path makes no difference.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), expected))
        << std::filesystem::current_path();
    // The next dialog without an initial directory starts there.
    GetOpenFileName(&dialog_);
    // No answer is scripted for this second call, so it is cancelled, but its request still
    // records where it started.
    EXPECT_EQ(SimOpenFileRequests().back().startFolder, std::filesystem::current_path().string());
}

INSTANTIATE_TEST_SUITE_P(Ends, DialogEndTest, testing::ValuesIn(kEndCases), ParamName());

TEST_F(OpenFileDialogTest, AnInitialDirectoryIsWhereTheDialogStarts) {
    // A folder named by the caller takes precedence over the current one.
    dialog_.lpstrInitialDir = "/tmp";
    GetOpenFileName(&dialog_);
    EXPECT_EQ(SimOpenFileRequests().back().startFolder, "/tmp");
}

}  // namespace
