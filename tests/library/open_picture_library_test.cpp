// Opening a library from any of its files: the format and the two paths derived from the
// chosen path, the names file's length, and every refusal with the state it leaves.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/library_state.h"
#include "common/names_table.h"
#include "common/partner_header.h"
#include "common/picture_records.h"
#include "core/library_formats.h"
#include "core/path_rules.h"
#include "library/picture_library.h"
#include "platform/file_faults.h"
#include "tests/library/library_test_fixture.h"
#include "tests/support/param_name.h"
#include "tests/support/unprivileged_child.h"

namespace {

using library_test::LibraryTest;

struct DerivationCase {
    const char* chosen;               // below the test directory, '/' or '\' separated
    std::vector<const char*> onDisk;  // the files the test writes there
    LibraryFormat format;
    const char* dataPath;
    const char* namesPath;
};

const DerivationCase kDerivationCases[] = {
    {"ANIMALS.NAM", {"ANIMALS.DAT", "ANIMALS.NAM"}, OldPrintShop, "ANIMALS.DAT", "ANIMALS.NAM"},
    {"ANIMALS.DAT", {"ANIMALS.DAT", "ANIMALS.NAM"}, OldPrintShop, "ANIMALS.DAT", "ANIMALS.NAM"},
    {"ANIMALS.PNM", {"ANIMALS.POG", "ANIMALS.PNM"}, NewPrintShop, "ANIMALS.POG", "ANIMALS.PNM"},
    {"ANIMALS.POG", {"ANIMALS.POG", "ANIMALS.PNM"}, NewPrintShop, "ANIMALS.POG", "ANIMALS.PNM"},
    {"ANIMALS.SDR", {"ANIMALS.SHP", "ANIMALS.SDR"}, OldPrintMaster, "ANIMALS.SHP",
     "ANIMALS.SDR"},
    {"ANIMALS.SHP", {"ANIMALS.SHP", "ANIMALS.SDR"}, OldPrintMaster, "ANIMALS.SHP",
     "ANIMALS.SDR"},
    {"ANIMALS", {"ANIMALS.DAT", "ANIMALS.NAM"}, OldPrintShop, "ANIMALS.DAT", "ANIMALS.NAM"},
    {"ANIMALS.TXT", {"ANIMALS.DAT", "ANIMALS.NAM"}, OldPrintShop, "ANIMALS.DAT",
     "ANIMALS.NAM"},
    {"ANIMALS.", {"ANIMALS.DAT", "ANIMALS.NAM"}, OldPrintShop, "ANIMALS.DAT", "ANIMALS.NAM"},
    // Lower case on disk and chosen: the derived names keep the table's upper case, and the
    // file services match them to the files as stored.
    {"animals.pog", {"animals.pog", "animals.pnm"}, NewPrintShop, "animals.POG",
     "animals.PNM"},
    {"ART.OLD/CATS.DAT", {"ART.OLD/CATS.DAT", "ART.OLD/CATS.NAM"}, OldPrintShop,
     "ART.OLD/CATS.DAT", "ART.OLD/CATS.NAM"},
    {"ART.OLD/CATS", {"ART.OLD/CATS.DAT", "ART.OLD/CATS.NAM"}, OldPrintShop,
     "ART.OLD/CATS.DAT", "ART.OLD/CATS.NAM"},
    {"ART.OLD\\CATS.sdr", {"ART.OLD/CATS.SHP", "ART.OLD/CATS.SDR"}, OldPrintMaster,
     "ART.OLD\\CATS.SHP", "ART.OLD\\CATS.SDR"},
    {"Pics.gph", {"Pics.gph"}, PrintPartner, "Pics.GPH", "Pics.GPH"},
};

class DerivationTest : public LibraryTest,
                       public testing::WithParamInterface<DerivationCase> {
protected:
    void WriteLibraryFile(const std::string& name) {
        const std::string path = directory_.File(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const std::string extension = std::filesystem::path(name).extension().string();
        Bytes content = NamesFileBytes({"ONE"});
        if (GetParam().format == PrintPartner) {
            content = PartnerFileBytes({MakePartnerPicture("ONE", 1, 1, 0)});
        } else if (SameTextIgnoringAsciiCase(extension.c_str(),
                                             DataExtension(GetParam().format))) {
            content = DataFileBytes(GetParam().format, {SmallPicture()});
        }
        WriteFileBytes(path, content);
    }
};

TEST_P(DerivationTest, OpensTheLibraryOfTheChosenFile) {
    const DerivationCase& c = GetParam();
    for (const char* name : c.onDisk) {
        WriteLibraryFile(name);
    }
    const std::string prefix = directory_.path() + "/";

    ASSERT_EQ(OpenPictureLibrary((prefix + c.chosen).c_str()), 0);
    EXPECT_EQ(gLibrary.format, c.format);
    EXPECT_EQ(std::string(gLibrary.dataPath), prefix + c.dataPath);
    EXPECT_EQ(std::string(gLibrary.namesPath), prefix + c.namesPath);
    EXPECT_TRUE(SimMessageBoxes().empty());
    if (c.format == PrintPartner) {
        EXPECT_NE(gLibrary.partnerStream, nullptr);
        EXPECT_EQ(gLibrary.namesTable, nullptr);
    } else {
        EXPECT_NE(gLibrary.dataFile, -1);
        EXPECT_EQ(gLibrary.namesFile, -1);  // read whole and closed
        EXPECT_EQ(gLibrary.pictureCount, 1);
    }
    EXPECT_EQ(gLibrary.loaded, 0);  // the Load Library command sets it after the first step
}

INSTANTIATE_TEST_SUITE_P(ChosenPaths, DerivationTest, testing::ValuesIn(kDerivationCases));

struct LengthCase {
    size_t length;
    uint16_t pictureCount;
};

class NamesLengthTest : public LibraryTest, public testing::WithParamInterface<LengthCase> {};

TEST_P(NamesLengthTest, CountsWholeRecordsOnly) {
    const LengthCase& c = GetParam();
    const Bytes names = PatternBytes(c.length, 3);
    const auto paths = WriteSmallLibraryFiles(directory_.path(), "LEN", OldPrintShop,
                                              SmallPicture(), names);

    ASSERT_EQ(OpenPictureLibrary(paths.namesPath.c_str()), 0);
    EXPECT_EQ(gLibrary.pictureCount, c.pictureCount);
    ASSERT_NE(gLibrary.namesTable, nullptr);
    // A trailing partial record is loaded as it is, never trimmed.
    const size_t counted = NameRecordOffset(c.pictureCount);
    EXPECT_EQ(Bytes(gLibrary.namesTable + counted, gLibrary.namesTable + c.length),
              Bytes(names.begin() + static_cast<ptrdiff_t>(counted), names.end()));
}

INSTANTIATE_TEST_SUITE_P(Lengths, NamesLengthTest,
                         testing::Values(LengthCase{100, 6}, LengthCase{0, 0},
                                         LengthCase{16, 1}, LengthCase{65535, 4095}));

TEST_F(LibraryTest, TrimsTheNamesAsItLoadsThem) {
    const auto paths = WriteSmallLibraryFiles(
        directory_.path(), "TRIM", OldPrintShop, SmallPicture(),
        Concatenated({NameRecord("CAT"), NameRecord("DOG", 0xE9)}));
    ASSERT_EQ(OpenPictureLibrary(paths.dataPath.c_str()), 0);
    EXPECT_EQ(Bytes(gLibrary.namesTable, gLibrary.namesTable + 32),
              Concatenated({NameRecord("CAT", 0), NameRecord("DOG", 0)}));
}

// Reopening the open library, as the delete does, passes one of the library's own paths.
TEST_F(LibraryTest, ReopensFromItsOwnPaths) {
    const auto paths = WriteSmallLibrary(directory_.path(), "AGAIN", OldPrintMaster,
                                         {SmallPicture()}, {"ONE"});
    ASSERT_EQ(OpenPictureLibrary(paths.dataPath.c_str()), 0);
    for (const char* own : {gLibrary.dataPath, gLibrary.namesPath}) {
        ASSERT_EQ(OpenPictureLibrary(own), 0);
        EXPECT_EQ(gLibrary.format, OldPrintMaster);
        EXPECT_EQ(std::string(gLibrary.dataPath), paths.dataPath);
        EXPECT_EQ(std::string(gLibrary.namesPath), paths.namesPath);
        EXPECT_EQ(gLibrary.pictureCount, 1);
    }
}

// Opening always closes what was open, even when the new library cannot be opened.
class OpenFailureTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        blocksWithoutLibrary_ = SimLiveGlobalBlocks();
        const auto previous = WriteSmallLibrary(directory_.path(), "PREVIOUS", OldPrintShop,
                                                {SmallPicture()}, {"ONE"});
        Load(previous.dataPath);
        SetWindowText(gMainWindow, "Now Clipping PREVIOUS.DAT");
        gLibrary.loaded = 1;
        previousDataFile_ = gLibrary.dataFile;
    }

    // Opens path, expecting -1, one message box and nothing loaded; returns its text.
    std::string Refuse(const std::string& path, UINT flags = MB_ICONHAND) {
        EXPECT_EQ(OpenPictureLibrary(path.c_str()), -1);
        ExpectNothingLoaded();
        if (SimMessageBoxes().size() != 1) {
            ADD_FAILURE() << SimMessageBoxes().size() << " message boxes";
            return "";
        }
        const SimMessageBox& box = SimMessageBoxes()[0];
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.caption, kDefaultCaption);
        EXPECT_EQ(box.flags, flags);
        return box.text;
    }

    void ExpectNothingLoaded() {
        EXPECT_EQ(gLibrary.loaded, 0);
        EXPECT_EQ(gLibrary.dataFile, -1);
        EXPECT_EQ(gLibrary.namesFile, -1);
        EXPECT_EQ(gLibrary.partnerStream, nullptr);
        EXPECT_EQ(gLibrary.namesTable, nullptr);
        EXPECT_EQ(gLibrary.pictureCount, 0);
        EXPECT_EQ(gLibrary.format, OldPrintShop);  // not the format of the file tried
        EXPECT_EQ(CoreWindowText(gMainWindow), kDefaultCaption);
        EXPECT_EQ(DosSeek(previousDataFile_, 0, kSeekCur), -1);  // closed
        EXPECT_EQ(SimLiveGlobalBlocks(), blocksWithoutLibrary_);  // no names table left
    }

    int16_t previousDataFile_ = -1;
    int blocksWithoutLibrary_ = 0;
};

TEST_F(OpenFailureTest, MissingDataFile) {
    WriteFileBytes(directory_.File("LONELY.NAM"), NamesFileBytes({"ONE"}));
    const std::string data = directory_.File("LONELY.DAT");
    EXPECT_EQ(Refuse(directory_.File("LONELY.NAM")), "Error! Unable to open " + data + ".");
    EXPECT_EQ(std::string(gLibrary.dataPath), data);  // names what was tried
}

TEST_F(OpenFailureTest, MissingNamesFile) {
    WriteFileBytes(directory_.File("LONELY.SHP"), DataFileBytes(OldPrintMaster, {}));
    EXPECT_EQ(Refuse(directory_.File("LONELY.SHP")),
              "Error! Unable to open " + directory_.File("LONELY.SDR") + ".");
}

// The names file stands but this user may not read it: the message names the names file,
// not the picture-data file that did open.
TEST_F(OpenFailureTest, NamesFileThisUserMayNotOpen) {
    const SmallLibraryPaths library = WriteSmallLibrary(directory_.path(), "LOCKED", OldPrintShop,
                                                        {SmallPicture()}, {"ONE"});
    ASSERT_EQ(chmod(directory_.path().c_str(), 0755), 0);
    ASSERT_TRUE(GiveToUnprivilegedUser(library.dataPath));
    ASSERT_TRUE(GiveToUnprivilegedUser(library.namesPath));
    ASSERT_EQ(chmod(library.namesPath.c_str(), 0), 0);
    EXPECT_TRUE(RunAsUnprivilegedUser([&] {
        return OpenPictureLibrary(library.dataPath.c_str()) == -1 &&
               SimMessageBoxes().size() == 1 &&
               SimMessageBoxes()[0].text == "Error! Unable to open " + library.namesPath + ".";
    }));
}

// A lock not had within the wait (a lock refused outright stands for one) refuses the
// library, naming the file another program is changing.
struct BusyCase {
    const char* name;
    int lock;         // the open's nth lock: the picture-data file's, then the names file's
    bool namesFile;   // the file the message names
};

class BusyLibraryTest : public OpenFailureTest, public testing::WithParamInterface<BusyCase> {};

TEST_P(BusyLibraryTest, IsRefusedNamingTheFileHeld) {
    const auto paths = WriteAnimalsLibrary(directory_.path());
    ClearFileFaults();
    InjectFileFault(FileOp::Lock, GetParam().lock, FaultKind::Fail);
    const std::string& held = GetParam().namesFile ? paths.namesPath : paths.dataPath;
    EXPECT_EQ(Refuse(paths.dataPath),
              "Error! Another program is changing " + held + "; try again when it ends.");
}

INSTANTIATE_TEST_SUITE_P(Locks, BusyLibraryTest,
                         testing::Values(BusyCase{"picture_data_file", 1, false},
                                         BusyCase{"names_file", 2, true}),
                         ParamName());

// A library that another program renames a pair over between the opens of every try is
// left to that program, rather than shown from two different pairs.
TEST_F(OpenFailureTest, ALibraryReplacedAtEveryTryIsLeftToTheOtherProgram) {
    const auto paths = WriteAnimalsLibrary(directory_.path());
    ClearFileFaults();
    // Each try opens the picture-data file, the names file and the picture-data file again.
    for (int open : {2, 5, 8}) {
        InjectFileAct(FileOp::Open, open, [&paths, open] {
            const std::string name = "V" + std::to_string(open);
            WriteFileBytes(paths.dataPath + ".new", DataFileBytes(OldPrintShop, {SmallPicture()}));
            WriteFileBytes(paths.namesPath + ".new", NamesFileBytes({name}));
            std::filesystem::rename(paths.dataPath + ".new", paths.dataPath);
            std::filesystem::rename(paths.namesPath + ".new", paths.namesPath);
        });
    }
    EXPECT_EQ(Refuse(paths.dataPath), "Error! Another program is changing " + paths.dataPath +
                                          "; try again when it ends.");
}

TEST_F(OpenFailureTest, MissingPartnerFile) {
    EXPECT_EQ(Refuse(directory_.File("NONE.GPH")),
              "Error! Unable to open " + directory_.File("NONE.GPH") + ".");
}

TEST_F(OpenFailureTest, PartnerSignatureWrong) {
    Bytes preamble = DefaultPartnerPreamble();
    preamble[11] = 's';  // "PrintPartnes"
    const std::string path = WritePartnerLibrary(directory_.path(), "BAD", {}, preamble);
    EXPECT_EQ(Refuse(path), "Error! " + path + " has an invalid header.");
}

TEST_F(OpenFailureTest, PartnerPreambleNeverEnds) {
    const std::string path = WritePartnerLibrary(
        directory_.path(), "NOEND", {}, Bytes(kPartnerSignature, kPartnerSignature + 12),
        Bytes(100, 'x'));
    EXPECT_EQ(Refuse(path), "Error! " + path + " has an invalid header.");
}

// A names file that cannot be read would show every picture nameless.
TEST_F(OpenFailureTest, UnreadableNamesFile) {
    const auto paths = WriteAnimalsLibrary(directory_.path(), OldPrintMaster);
    ClearFileFaults();
    InjectFileFault(FileOp::Read, 1, FaultKind::Fail);
    EXPECT_EQ(Refuse(paths.dataPath), "Error! Unable to read " + paths.namesPath + ".");
}

TEST_F(LibraryTest, NamesFileReadCutShortIsReadOn) {
    const auto paths = WriteAnimalsLibrary(directory_.path(), NewPrintShop);
    ClearFileFaults();
    InjectFileFault(FileOp::Read, 1, FaultKind::Shorten);
    ASSERT_EQ(OpenPictureLibrary(paths.namesPath.c_str()), 0);
    EXPECT_EQ(Bytes(gLibrary.namesTable, gLibrary.namesTable + 48),
              Concatenated({NameRecord("CAT", 0), NameRecord("DOG", 0), NameRecord("OWL", 0)}));
}

class NoMemoryTest : public OpenFailureTest, public testing::WithParamInterface<void (*)(int)> {};

TEST_P(NoMemoryTest, RefusesTheLibraryWithASystemModalMessage) {
    const auto paths =
        WriteSmallLibrary(directory_.path(), "TIGHT", OldPrintShop, {SmallPicture()}, {"A"});
    GetParam()(1);  // the names table's block, or its lock
    EXPECT_EQ(Refuse(paths.dataPath, MB_SYSTEMMODAL | MB_ICONHAND), "Memory Allocation Error!");
}

INSTANTIATE_TEST_SUITE_P(AllocOrLock, NoMemoryTest,
                         testing::Values(SimFailGlobalAlloc, SimFailGlobalLock));

// The table's length is 16-bit: a longer names file would look like a small library.
class TooLargeNamesTest : public OpenFailureTest, public testing::WithParamInterface<size_t> {};

TEST_P(TooLargeNamesTest, IsRefused) {
    const auto paths = WriteSmallLibraryFiles(directory_.path(), "HUGE", OldPrintShop,
                                              SmallPicture(), Bytes(GetParam(), 'A'));
    EXPECT_EQ(Refuse(paths.dataPath), "Error! " + paths.namesPath +
                      " is too large to be a picture library names file.");
}

INSTANTIATE_TEST_SUITE_P(Lengths, TooLargeNamesTest, testing::Values(65536, 65552, 200000));

// A path that does not fit the path buffers, as chosen or with the extension added.
struct LongPathCase {
    size_t length;
    const char* ending;
    bool refused;
};

class LongPathTest : public OpenFailureTest,
                     public testing::WithParamInterface<LongPathCase> {};

TEST_P(LongPathTest, IsRefusedOnlyWhenItDoesNotFit) {
    const LongPathCase& c = GetParam();
    const std::string ending = c.ending;
    const std::string path = directory_.File(
        std::string(c.length - directory_.path().size() - 1 - ending.size(), 'x') + ending);
    ASSERT_EQ(path.size(), c.length);
    if (c.refused) {
        EXPECT_EQ(Refuse(path), "Error! The path " + path + " is too long.");
        return;
    }
    // It fits, so it is tried: the file does not exist.
    const std::string data = path.substr(0, path.size() - ending.size()) + ".DAT";
    EXPECT_EQ(Refuse(path), "Error! Unable to open " + data + ".");
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, LongPathTest,
    testing::Values(LongPathCase{kPathCapacity - 1, ".NAM", false},
                    LongPathCase{kPathCapacity, ".NAM", true},
                    LongPathCase{kPathCapacity - 5, "", false},   // room for ".DAT" exactly
                    LongPathCase{kPathCapacity - 4, "", true},    // one byte short
                    LongPathCase{kPathCapacity - 2, ".A", true}));

TEST_F(OpenFailureTest, FarTooLongPathIsNamedAsFarAsTheMessageHolds) {
    const std::string path = directory_.File(std::string(2 * kPathCapacity, 'x') + ".NAM");
    const std::string text = Refuse(path);
    EXPECT_EQ(text.rfind("Error! The path " + path.substr(0, kPathCapacity), 0), 0u) << text;
}

}  // namespace
