// The file dialogs' folder across commands: a library loaded from another folder makes that
// folder the next dialog's, so Export Library to BMP offers and writes its sheet beside the
// library, and a dialog cancelled in another folder leaves the next one starting there.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sim/sim.h"
#include "tests/support/app_session.h"
#include "tests/support/library_files.h"
#include "tests/support/temp_directory.h"

namespace {

class DialogFolderSession : public testing::Test {
protected:
    // The program starts in a folder of the test's own, which is where a sheet would land
    // if the dialogs did not follow the user.
    void SetUp() override {
        SimReset();
        for (const char* folder : {"start", "art", "other"}) directory_.MakeDirectory(folder);
        std::filesystem::current_path(directory_.File("start"));
    }
    void TearDown() override { SimReset(); }  // back to the folder the tests started in

    static bool SameFolder(const std::string& a, const std::string& b) {
        return std::filesystem::equivalent(a, b);
    }

    TempDirectory directory_;
};

TEST_F(DialogFolderSession, ExportAfterLoadingFromAnotherFolderWritesBesideTheLibrary) {
    WriteSmallLibrary(directory_.File("art"), "ANIMALS", OldPrintShop,
                      {PatternedSmallPicture(1)}, {"CAT"});
    const std::string started = std::filesystem::current_path().string();
    SimAnswerOpenFile(directory_.File("art/animals.nam"));
    SimPressKey(VK_F7);
    SimAnswerOpenFile(std::string("ANIMALS.BMP"));  // Enter on the name offered
    SimPressKey(VK_F10);
    SimPressKey(VK_ESCAPE);
    EXPECT_EQ(RunProgram(), 0);

    const std::vector<OpenFileRequest>& requests = SimOpenFileRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].startFolder, started);
    EXPECT_EQ(requests[1].proposedName, "ANIMALS.BMP");
    EXPECT_TRUE(SameFolder(requests[1].startFolder, directory_.File("art")))
        << requests[1].startFolder;
    EXPECT_TRUE(directory_.Has("art/ANIMALS.BMP"));
    EXPECT_TRUE(directory_.List("start").empty());
}

TEST_F(DialogFolderSession, ADialogCancelledInAnotherFolderLeavesTheNextStartingThere) {
    SimAnswerOpenFile(std::nullopt, directory_.File("other"));
    SimPressKey(VK_F7);
    SimPressKey(VK_F7);  // unscripted: cancelled where it started
    SimPressKey(VK_ESCAPE);
    EXPECT_EQ(RunProgram(), 0);

    const std::vector<OpenFileRequest>& requests = SimOpenFileRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(SameFolder(requests[1].startFolder, directory_.File("other")))
        << requests[1].startFolder;
    EXPECT_TRUE(SimMessageBoxes().empty());
}

}  // namespace
