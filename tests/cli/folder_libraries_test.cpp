// The libraries a folder run finds, called in the test's own process: each library once
// whichever of its files are there and in whatever letter case, its picture-data file's name
// as stored, and the names a run makes of them where two libraries share a stem.
#include "cli/folder_libraries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/param_name.h"
#include "tests/support/temp_directory.h"

namespace {

// Runs three functions against tables of cases: one that finds the libraries in a folder, one that
// makes an output name for each library in a list, and one that joins a folder and a file name.
// Only the finding tests touch the disk, in a temporary folder of their own. Described turns each
// library found into one line of text, so that a whole result is compared, order included, as a
// list of strings.
std::string Described(const FolderLibrary& library) {
    // Indexed by the LibraryFormat value, so the order must be that of the enum; a format added
    // there without a name here would read past the end.
    static const char* const kFormats[] = {"OldPrintShop", "NewPrintShop", "OldPrintMaster",
                                           "PrintPartner"};
    // A library whose picture-data file is missing has an empty dataName and ends in "[]".
    return library.file + " " + kFormats[library.format] + " [" + library.dataName + "]";
}

struct FindCase {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::vector<std::string> libraries;  // as Described, in order
};

class FindFolderLibrariesTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindFolderLibrariesTest, FindsEachLibraryOnceInAnyLetterCase) {
    const TempDirectory dir;
    // The content is a single letter, so the libraries have to be found by their names alone.
    for (const std::string& file : GetParam().files) dir.Write(file, "x");
    for (const std::string& folder : GetParam().folders) dir.MakeDirectory(folder);
    std::vector<FolderLibrary> libraries;
    ASSERT_TRUE(FindFolderLibraries(dir.path(), libraries));
    std::vector<std::string> found;
    for (const FolderLibrary& library : libraries) found.push_back(Described(library));
    EXPECT_EQ(found, GetParam().libraries);
}

const FindCase kFindCases[] = {
    {"a_pair", {"CATS.DAT", "CATS.NAM"}, {}, {"CATS.DAT OldPrintShop [CATS.DAT]"}},
    {"a_pair_in_mixed_case", {"cats.Nam", "Cats.dAT"}, {}, {"Cats.dAT OldPrintShop [Cats.dAT]"}},
    {"names_only", {"cats.nam"}, {}, {"cats.nam OldPrintShop []"}},
    {"every_format",
     {"A.SDR", "A.SHP", "B.PNM", "B.POG", "C.GPH", "D.NAM", "D.DAT"}, {},
     {"A.SDR OldPrintMaster [A.SHP]", "B.PNM NewPrintShop [B.POG]", "C.GPH PrintPartner [C.GPH]",
      "D.DAT OldPrintShop [D.DAT]"}},
    // One stem of two formats is two libraries; of one format in two spellings, one.
    {"one_stem_two_formats", {"DEMO.DAT", "DEMO.NAM", "DEMO.POG", "DEMO.PNM"}, {},
     {"DEMO.DAT OldPrintShop [DEMO.DAT]", "DEMO.PNM NewPrintShop [DEMO.POG]"}},
    {"one_library_spelt_twice", {"DEMO.DAT", "demo.dat", "Demo.Nam"}, {},
     {"DEMO.DAT OldPrintShop [DEMO.DAT]"}},
    {"other_files_and_folders_passed_over",
     {"README.TXT", "PIC.png", "index.csv", "X.NAM"}, {"SUB.DAT", "SUB.NAM.d"},
     {"X.NAM OldPrintShop []"}},
    // A folder named as a library's data file is not its data file.
    {"a_folder_in_the_data_files_place", {"Y.NAM"}, {"Y.DAT"}, {"Y.NAM OldPrintShop []"}},
    {"none", {"notes.txt"}, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Folders, FindFolderLibrariesTest, testing::ValuesIn(kFindCases),
                         ParamName());

// Covers a path that does not exist and one that leads to an ordinary file. Both must fail and
// leave the list empty.
TEST(FindFolderLibraries, AFolderThatIsNotThereCannotBeRead) {
    const TempDirectory dir;
    std::vector<FolderLibrary> libraries;
    EXPECT_FALSE(FindFolderLibraries(dir.File("missing"), libraries));
    dir.Write("file", "x");
    EXPECT_FALSE(FindFolderLibraries(dir.File("file"), libraries));
    EXPECT_TRUE(libraries.empty());
}

struct NamesCase {
    const char* name;
    std::vector<FolderLibrary> libraries;
    // When true, PrintPartner libraries get an empty name and do not count when stems are
    // compared.
    bool smallPicturesOnly;
    // One for each library, at the same position; a library that gets no name keeps its place as
    // an empty string.
    std::vector<std::string> names;
};

class NamesAfterDataFilesTest : public testing::TestWithParam<NamesCase> {};

TEST_P(NamesAfterDataFilesTest, NamesEachLibraryAfterItsDataFileApartFromTheOthers) {
    EXPECT_EQ(NamesAfterDataFiles(GetParam().libraries, ".png", GetParam().smallPicturesOnly),
              GetParam().names);
}

// Names normally come from the data file's stem. DEMO.DAT and DEMO.POG would both become DEMO.png,
// so each keeps its whole name: DEMO.DAT.png and DEMO.POG.png. Stems that differ only in letter
// case collide too, while a library outside the clash, such as OTHER.DAT, still gets the short
// name.
const NamesCase kNamesCases[] = {
    {"stems_apart", {{"A.DAT", OldPrintShop, "A.DAT"}, {"b.pnm", NewPrintShop, "b.pog"}}, false,
     {"A.png", "b.png"}},
    {"after_the_data_file_not_the_first_file", {{"Cats.nam", OldPrintShop, "CATS.DAT"}}, false,
     {"CATS.png"}},
    {"a_shared_stem_keeps_the_whole_names",
     {{"DEMO.DAT", OldPrintShop, "DEMO.DAT"}, {"DEMO.PNM", NewPrintShop, "DEMO.POG"}}, false,
     {"DEMO.DAT.png", "DEMO.POG.png"}},
    {"a_stem_shared_in_another_letter_case",
     {{"demo.dat", OldPrintShop, "demo.dat"}, {"DEMO.SDR", OldPrintMaster, "DEMO.SHP"},
      {"OTHER.DAT", OldPrintShop, "OTHER.DAT"}},
     false, {"demo.dat.png", "DEMO.SHP.png", "OTHER.png"}},
    {"a_missing_data_file_gets_no_name_and_shares_nothing",
     {{"DEMO.NAM", OldPrintShop, ""}, {"DEMO.PNM", NewPrintShop, "DEMO.POG"}}, false,
     {"", "DEMO.png"}},
    {"printpartner_with_the_rest", {{"A.GPH", PrintPartner, "A.GPH"}}, false, {"A.png"}},
    {"printpartner_left_out_and_sharing_nothing",
     {{"DEMO.DAT", OldPrintShop, "DEMO.DAT"}, {"DEMO.GPH", PrintPartner, "DEMO.GPH"}}, true,
     {"DEMO.png", ""}},
};

INSTANTIATE_TEST_SUITE_P(Names, NamesAfterDataFilesTest, testing::ValuesIn(kNamesCases),
                         ParamName());

struct InFolderCase {
    const char* name;
    const char* folder;
    const char* path;
};

class InFolderTest : public testing::TestWithParam<InFolderCase> {};

// A slash is added unless the folder already ends in a slash, a backslash or a colon. After a
// colon it would change the meaning: C:A.DAT is in the drive's current folder, C:/A.DAT in its
// root.
TEST_P(InFolderTest, JoinsWithoutDoublingASeparator) {
    EXPECT_EQ(InFolder(GetParam().folder, "A.DAT"), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(Paths, InFolderTest,
                         testing::Values(InFolderCase{"plain", "lib", "lib/A.DAT"},
                                         InFolderCase{"slash", "lib/", "lib/A.DAT"},
                                         InFolderCase{"backslash", "lib\\", "lib\\A.DAT"},
                                         InFolderCase{"drive", "C:", "C:A.DAT"},
                                         InFolderCase{"with_spaces", "my lib", "my lib/A.DAT"}),
                         ParamName());

}  // namespace
