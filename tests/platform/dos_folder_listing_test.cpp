// A folder listed once for a run over it: every entry in byte order with its attributes,
// and later names in another letter case matched from that listing by the same rules as a
// fresh reading of the folder, through the folder's path as spelled and through its real
// path alike, for a folder opened beneath another too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "tests/support/temp_directory.h"

namespace {

std::vector<std::pair<std::string, uint8_t>> List(const std::string& folder) {
    std::vector<std::pair<std::string, uint8_t>> entries;
    const auto add = [](const DosFindData& entry, void* context) {
        static_cast<std::vector<std::pair<std::string, uint8_t>>*>(context)->emplace_back(
            entry.name, entry.attributes & ~kDosAttrReadOnly);
    };
    EXPECT_EQ(DosListFolder(folder.c_str(), add, &entries), 0);
    return entries;
}

TEST(DosFolderListingTest, ListsEveryEntryInByteOrderWithItsAttributes) {
    TempDirectory dir;
    dir.Write("b.dat", "b");
    dir.Write("A.NAM", "a");
    dir.Write(".hidden", "h");
    dir.MakeDirectory("Sub");
    EXPECT_EQ(List(dir.path()),
              (std::vector<std::pair<std::string, uint8_t>>{{".hidden", kDosAttrHidden},
                                                            {"A.NAM", 0},
                                                            {"Sub", kDosAttrDirectory},
                                                            {"b.dat", 0}}));
    EXPECT_EQ(DosListFolder(dir.File("missing").c_str(), [](const DosFindData&, void*) {}, nullptr),
              -1);
}

TEST(DosFolderListingTest, MatchesOtherLetterCasesFromTheListing) {
    TempDirectory dir;
    dir.Write("Cats.DAT", "first");
    dir.Write("cats.dat", "second");
    dir.Write("Dogs.Nam", "dogs");
    List(dir.path());
    DosFindData found{};
    ASSERT_EQ(DosFindFirst(dir.File("CATS.DAT").c_str(), 0, &found), 0);
    EXPECT_STREQ(found.name, "Cats.DAT");  // the first in byte order, as without a listing
    ASSERT_EQ(DosFindFirst(dir.File("dogs.nam").c_str(), 0, &found), 0);
    EXPECT_STREQ(found.name, "Dogs.Nam");
    EXPECT_FALSE(DosIsOrdinaryFile(dir.File("birds.dat").c_str()));
}

// The folder is not read again for each name: a file that another program adds afterwards
// is found under its own spelling only, through the path listed and through the real path.
TEST(DosFolderListingTest, StandsForTheFolderThroughItsRealPathToo) {
    TempDirectory real;
    TempDirectory links;
    const std::string linked = links.File("linked");
    ASSERT_EQ(symlink(real.path().c_str(), linked.c_str()), 0);
    List(linked);
    real.Write("Fish.dat", "fish");
    for (const std::string& folder : {linked, real.path()}) {
        EXPECT_TRUE(DosIsOrdinaryFile((folder + "/Fish.dat").c_str())) << folder;
        EXPECT_FALSE(DosIsOrdinaryFile((folder + "/FISH.DAT").c_str())) << folder;
    }
}

void ListNames(DosFolder* folder) {
    EXPECT_EQ(DosListFolderNames(folder, [](const char*, void*) {}, nullptr), 0);
}

// A folder run's output folder is opened beneath the run's folder, which the user may have
// named by a link: its listing stands for it through the link and through the real path
// alike, as the listing of a folder opened by its path does.
TEST(DosFolderListingTest, AFolderOpenedBeneathAnotherStandsForItselfThroughItsRealPathToo) {
    TempDirectory real;
    TempDirectory links;
    const std::string linked = links.File("linked");
    ASSERT_EQ(symlink(real.path().c_str(), linked.c_str()), 0);
    DosFolder* parent = nullptr;
    ASSERT_EQ(DosOpenFolder(linked.c_str(), false, &parent), 0);
    ListNames(parent);
    DosFolder* inside = nullptr;
    ASSERT_EQ(DosOpenFolderIn(parent, "Out", true, &inside), 0);
    ListNames(inside);
    real.Write("Out/Fish.png", "fish");
    for (const std::string& folder : {linked + "/Out", real.File("Out")}) {
        EXPECT_TRUE(DosIsOrdinaryFile((folder + "/Fish.png").c_str())) << folder;
        EXPECT_FALSE(DosIsOrdinaryFile((folder + "/FISH.PNG").c_str())) << folder;
    }
    DosCloseFolder(inside);
    DosCloseFolder(parent);
}

}  // namespace
