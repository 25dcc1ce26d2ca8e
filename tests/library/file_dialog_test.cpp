// The open-file dialog record for its three uses, the name the export proposes, and the
// test for an existing ordinary file with the name the file system stores.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/library_state.h"
#include "common/program.h"
#include "core/file_exists.h"
#include "library/file_dialog.h"
#include "library/picture_library.h"
#include "platform/dos.h"
#include "platform/sim/sim.h"
#include "tests/support/library_files.h"

namespace {

using FilterList = std::vector<std::pair<std::string, std::string>>;

// The (description, pattern) pairs of a filter list closed by an empty text.
FilterList SplitFilters(const char* list) {
    // Each text ends in a null, which the + 1 steps over, and an empty description ends the list.
    // The texts must come in pairs: after a lone description, the pattern would be read from the
    // closing null and the walk would go on past the list.
    FilterList pairs;
    while (*list != '\0') {
        std::string description = list;
        list += description.size() + 1;
        std::string pattern = list;
        list += pattern.size() + 1;
        pairs.emplace_back(description, pattern);
    }
    return pairs;
}

class FileDialogTest : public testing::Test {
protected:
    void SetUp() override { SimReset(); }
    // CloseLibrary keeps the two paths, so a path stored by SetDataPath is still in gLibrary when
    // this returns.
    void TearDown() override { CloseLibrary(); }

    void SetDataPath(const std::string& path) {
        // Strictly less, to leave room for the closing null. A failed ASSERT returns from this
        // helper only, so the test itself would go on with the old path.
        ASSERT_LT(path.size(), sizeof gLibrary.dataPath);
        std::strcpy(gLibrary.dataPath, path.c_str());
    }

    TempDirectory directory_;
};

TEST_F(FileDialogTest, RecordIsFilledForEachUse) {
    const FilterList anyLibrary = {
        {"Any Old Files(*.*)", "*.*"},
        {"Old PrintShop Graphics(*.DAT)", "*.DAT"},
        {"New PrintShop Graphics(*.POG)", "*.POG"},
        {"Old PrintMaster Graphics(*.SHP)", "*.SHP"},
        {"Old PrintPartner Graphics(*.GPH)", "*.GPH"},
    };
    struct Case {
        FileDialogMode mode;
        FilterList filters;
    };
    // The mode 7 is outside the named uses and must get the same filters as AnyLibrary.
    const Case cases[] = {
        {AnyLibrary, anyLibrary},
        {DatLibrary, {{"DAT Files(*.DAT)", "*.DAT"}}},
        {BmpImage, {{"BMP Files(*.BMP)", "*.BMP"}}},
        {static_cast<FileDialogMode>(7), anyLibrary},
    };
    // Any address that is not null will do, because the handle is only stored in the record and
    // compared.
    HWND owner = reinterpret_cast<HWND>(&directory_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // An old choice is put back before every case, so the empty file name checked below shows
        // that the preparation cleared it.
        std::strcpy(gDialogFileName, "C:\\LAST\\CHOICE.DAT");
        PrepareFileDialog(owner, c.mode);

        const OPENFILENAME& record = gFileDialog;
        // Compared with a plain number and not with sizeof, so the expected value does not depend
        // on the pointer size of the build.
        EXPECT_EQ(record.lStructSize, 72u);
        EXPECT_EQ(record.hwndOwner, owner);
        EXPECT_EQ(SplitFilters(record.lpstrFilter), c.filters);
        EXPECT_NE(record.lpstrCustomFilter, nullptr);
        EXPECT_EQ(record.nMaxCustFilter, 256u);
        EXPECT_EQ(record.nFilterIndex, 1u);
        EXPECT_EQ(record.lpstrFile, gDialogFileName);
        EXPECT_EQ(record.nMaxFile, kPathCapacity);
        EXPECT_STREQ(record.lpstrFile, "");
        ASSERT_NE(record.lpstrInitialDir, nullptr);
        EXPECT_STREQ(record.lpstrInitialDir, "");
        EXPECT_STREQ(record.lpstrTitle, "Select/Enter Filename");
        EXPECT_EQ(record.Flags, OFN_HIDEREADONLY);
        EXPECT_EQ(record.hInstance, nullptr);
        EXPECT_EQ(record.lpstrFileTitle, nullptr);
        EXPECT_EQ(record.nMaxFileTitle, 0u);
        EXPECT_EQ(record.lpstrDefExt, nullptr);
        EXPECT_EQ(record.lCustData, 0);
        EXPECT_EQ(record.lpfnHook, nullptr);
        EXPECT_EQ(record.lpTemplateName, nullptr);
    }
}

TEST_F(FileDialogTest, CustomFilterTypedByTheUserSurvivesTheNextDialog) {
    PrepareFileDialog(nullptr, AnyLibrary);
    // The array is 12 bytes: two texts with their nulls, and the null the compiler adds, which
    // closes the list. It is copied and compared as memory because string functions would stop
    // after Mine.
    const char typed[] = "Mine\0*.CLP\0";
    std::memcpy(gFileDialog.lpstrCustomFilter, typed, sizeof typed);
    char* const buffer = gFileDialog.lpstrCustomFilter;

    PrepareFileDialog(nullptr, DatLibrary);
    // Both the address and the contents must stay, since the next dialog has to show the filter
    // that was typed into this buffer.
    EXPECT_EQ(gFileDialog.lpstrCustomFilter, buffer);
    EXPECT_EQ(std::memcmp(gFileDialog.lpstrCustomFilter, typed, sizeof typed), 0);
}

TEST_F(FileDialogTest, ExportProposesTheStoredDataFileNameWithBmpInPlaceOfItsExtension) {
    struct Case {
        const char* stored;
        const char* proposed;
    };
    // Only the last extension is replaced, so old.cats.DAT keeps its first dot, and the letter
    // case of the stem follows the stored name.
    const Case cases[] = {
        {"ANIMALS.DAT", "ANIMALS.BMP"},
        {"animals.dat", "animals.BMP"},
        {"old.cats.DAT", "old.cats.BMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A fresh directory for each case, because ANIMALS.DAT and animals.dat would match each
        // other when case is ignored.
        TempDirectory directory;
        WriteFileBytes(directory.File(c.stored), SmallPicture());
        // The library's derived path, spelled with an upper-case extension.
        std::string derived = directory.File(c.stored);
        // Only the path is respelled; the file keeps its stored name. For animals.dat the path
        // ends in animals.DAT, so the lookup must ignore case to find it.
        derived.replace(derived.size() - 3, 3, "DAT");
        SetDataPath(derived);

        PrepareFileDialog(nullptr, BmpImage);
        EXPECT_STREQ(gDialogFileName, c.proposed);
    }
}

TEST_F(FileDialogTest, ExportProposesNothingWhenTheDataFileIsGoneOrNeverOpened) {
    // No data path has been set in this test yet, which is the case of a library never opened. The
    // second half names a file that was never written.
    PrepareFileDialog(nullptr, BmpImage);
    EXPECT_STREQ(gDialogFileName, "");

    SetDataPath(directory_.File("ANIMALS.DAT"));
    PrepareFileDialog(nullptr, BmpImage);
    EXPECT_STREQ(gDialogFileName, "");
}

TEST(FileExistsTest, OnlyOrdinaryFilesExistAndGiveTheirStoredName) {
    TempDirectory directory;
    WriteFileBytes(directory.File("ANIMALS.DAT"), {1});
    WriteFileBytes(directory.File(".hidden"), {1});
    WriteFileBytes(directory.File("LOCKED.DAT"), {1});
    // Without write permission the file still counts as an ordinary one.
    ASSERT_EQ(chmod(directory.File("LOCKED.DAT").c_str(), 0444), 0);
    ASSERT_EQ(mkdir(directory.File("FOLDER").c_str(), 0755), 0);
    // The longest name the host allows fills the found-name buffer exactly.
    const std::string longest(kDosNameCapacity - 1, 'N');
    WriteFileBytes(directory.File(longest), {1});

    struct Case {
        std::string path;
        int16_t exists;
        std::string stored;
    };
    // A path in the wrong case must give the name as stored, not as asked. The directory, the dot
    // file, the missing file and the empty path all count as absent and leave the name empty.
    const Case cases[] = {
        {directory.File("ANIMALS.DAT"), 1, "ANIMALS.DAT"},
        {directory.File("animals.dat"), 1, "ANIMALS.DAT"},
        {directory.File("LOCKED.DAT"), 1, "LOCKED.DAT"},
        {directory.File(longest), 1, longest},
        {directory.File("FOLDER"), 0, ""},
        {directory.File(".hidden"), 0, ""},
        {directory.File("MISSING.DAT"), 0, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The buffer has exactly the promised capacity, so the longest name and its null fill it
        // to the last byte. It starts out zeroed, so an absent file reads back as an empty name.
        std::vector<char> found(kDosNameCapacity, '\0');
        EXPECT_EQ(FileExists(c.path.c_str(), found.data()), c.exists);
        EXPECT_EQ(std::string(found.data()), c.stored);
        // The name buffer is optional: a null pointer must give the same answer.
        EXPECT_EQ(FileExists(c.path.c_str(), nullptr), c.exists);
    }
}

}  // namespace
