// ReadLibraryPictures, the window-free reading of a whole library: what it hands on for each
// format and for the files the viewer also meets (fewer pictures than names, a record cut
// short, trailing bytes, a picture of another type), and which files its results name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/names_table.h"
#include "common/picture_records.h"
#include "core/append_pictures.h"
#include "core/interrupted_append.h"
#include "core/library_formats.h"
#include "core/read_library_pictures.h"
#include "platform/dos.h"
#include "platform/file_faults.h"
#include "tests/support/killed_append.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"
#include "tests/support/unprivileged_child.h"

namespace {

struct HandedPicture {
    uint32_t index;
    uint32_t width;
    uint32_t height;
    Bytes rows;
    std::string name;
};

bool Collect(const LibraryReading&, const LibraryPicture& picture, void* context) {
    const size_t size = size_t{picture.rowBytes} * picture.height;
    static_cast<std::vector<HandedPicture>*>(context)->push_back(
        {picture.index, picture.width, picture.height, Bytes(picture.rows, picture.rows + size),
         picture.name});
    return true;
}

struct Reading {
    LibraryRead result;
    LibraryReading library;
    std::vector<HandedPicture> pictures;
};

Reading Read(const std::string& path) {
    Reading reading;
    reading.result = ReadLibraryPictures(path.c_str(), Collect, &reading.pictures, reading.library);
    return reading;
}

class ReadLibraryPicturesTest : public testing::TestWithParam<LibraryFormat> {
protected:
    TempDirectory directory_;
};

TEST_P(ReadLibraryPicturesTest, HandsOnEveryNamedRecordTrimmedAndWhiteWhereTheDataEnds) {
    const std::vector<Bytes> three = ThreePatternedPictures();
    Bytes data = DataFileBytes(GetParam(), three);
    // The third record is cut in the middle; a fourth name has no record at all.
    data.resize(data.size() - RecordTrailerSize(GetParam()) - 300);
    const Bytes names = NamesFileBytes({"CAT", "DOG\xE9", "OWL", "EMU"});
    const SmallLibraryPaths paths =
        WriteSmallLibraryFiles(directory_.path(), "ZOO", GetParam(), data, names);
    const Reading reading = Read(paths.namesPath);
    ASSERT_EQ(reading.result, LibraryRead::Done);
    EXPECT_EQ(reading.library.pictureCount, 4u);
    EXPECT_EQ(std::string(reading.library.dataPath), paths.dataPath);
    ASSERT_EQ(reading.pictures.size(), 4u);
    Bytes cut = three[2];
    std::fill(cut.begin() + (kSmallPictureSize - 300), cut.end(), 0);
    const std::vector<Bytes> expected = {three[0], three[1], cut, SmallPicture(0)};
    const char* const shown[] = {"CAT", "DOG", "OWL", "EMU"};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(reading.pictures[i].index, i);
        EXPECT_EQ(reading.pictures[i].width, kSmallPictureWidth);
        EXPECT_EQ(reading.pictures[i].height, kSmallPictureHeight);
        EXPECT_TRUE(reading.pictures[i].rows == expected[i]) << i;
        EXPECT_EQ(reading.pictures[i].name, shown[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ReadLibraryPicturesTest,
                         testing::Values(OldPrintShop, NewPrintShop, OldPrintMaster));

TEST(ReadPartnerLibraryPictures, HandsOnEachPictureUntilFewerBytesThanAHeaderAreLeft) {
    TempDirectory directory;
    PartnerPicture longName = MakePartnerPicture("ABCDEFGHIJKLMNOPQRST", 2, 3, 5);
    longName.nameLength = 200;
    const std::vector<PartnerPicture> pictures = {MakePartnerPicture("ONE", 3, 2, 1),
                                                  MakePartnerPicture("FLAT", 0, 4, 2), longName};
    const Reading reading = Read(WritePartnerLibrary(directory.path(), "GPH", pictures,
                                                     DefaultPartnerPreamble(), Bytes(23, 7)));
    ASSERT_EQ(reading.result, LibraryRead::Done);
    EXPECT_EQ(reading.library.pictureCount, 3u);
    ASSERT_EQ(reading.pictures.size(), 3u);
    EXPECT_EQ(reading.pictures[0].width, 16u);
    EXPECT_EQ(reading.pictures[0].height, 3u);
    EXPECT_TRUE(reading.pictures[0].rows == pictures[0].bitmap);
    EXPECT_EQ(reading.pictures[1].height, 0u);
    EXPECT_EQ(reading.pictures[2].name, "ABCDEFGHIJKLMNOPQRST");  // the name field at most
}

struct PartnerRefusal {
    const char* name;
    Bytes file;
    LibraryRead result;
    size_t handed;  // pictures handed on before the refusal
};

class ReadPartnerRefusalTest : public testing::TestWithParam<PartnerRefusal> {};

TEST_P(ReadPartnerRefusalTest, StopsWhereTheViewerWould) {
    TempDirectory directory;
    const std::string path = directory.File("BAD.GPH");
    WriteFileBytes(path, GetParam().file);
    const Reading reading = Read(path);
    EXPECT_EQ(reading.result, GetParam().result);
    EXPECT_EQ(reading.pictures.size(), GetParam().handed);
}

PartnerPicture OfType(uint8_t type) {
    PartnerPicture picture = MakePartnerPicture("PACKED", 2, 2, 4);
    picture.type = type;
    return picture;
}

PartnerPicture CutShort() {
    PartnerPicture picture = MakePartnerPicture("CUT", 4, 4, 4);
    picture.bitmap.resize(10);
    return picture;
}

const PartnerRefusal kPartnerRefusals[] = {
    {"no_signature", Bytes{'P', 'r', 'i', 'n', 't', 0x1A}, LibraryRead::InvalidHeader, 0},
    {"another_type",
     PartnerFileBytes(
         {MakePartnerPicture("ONE", 1, 1, 1), OfType(2), MakePartnerPicture("TWO", 1, 1, 2)}),
     LibraryRead::UnsupportedPicture, 1},
    {"too_large_to_show", PartnerFileBytes({MakePartnerPicture("BIG", 255, 128, 1)}),
     LibraryRead::UnsupportedPicture, 0},
    {"rows_cut_short", PartnerFileBytes({MakePartnerPicture("ONE", 1, 1, 1), CutShort()}),
     LibraryRead::UnsupportedPicture, 1},
};

INSTANTIATE_TEST_SUITE_P(Files, ReadPartnerRefusalTest, testing::ValuesIn(kPartnerRefusals),
                         ParamName());

TEST(ReadLibraryPicturesFiles, NamesTheFileThatIsMissingOrTooLarge) {
    TempDirectory directory;
    WriteFileBytes(directory.File("HALF.DAT"), SmallPicture(1));
    const Reading noNames = Read(directory.File("HALF.DAT"));
    EXPECT_EQ(noNames.result, LibraryRead::NamesNotOpened);
    EXPECT_EQ(std::string(noNames.library.namesPath), directory.File("HALF.NAM"));
    EXPECT_EQ(Read(directory.File("NONE.POG")).result, LibraryRead::DataNotOpened);
    WriteFileBytes(directory.File("HUGE.DAT"), SmallPicture(1));
    WriteFileBytes(directory.File("HUGE.NAM"), Bytes(65536, 'A'));
    EXPECT_EQ(Read(directory.File("HUGE.DAT")).result, LibraryRead::NamesTooLarge);
}

// ---- Another program beside the reading ----------------------------------------------------

class ReadBesideAnotherProgramTest : public testing::Test {
protected:
    void SetUp() override {
        library_ = WriteAnimalsLibrary(directory_.path());
        ClearFileFaults();
    }
    void TearDown() override { ClearFileFaults(); }
    // Another pair renamed over the library's files, as a program that keeps no lock saves.
    void ReplaceLibrary(const std::string& name) const {
        WriteFileBytes(library_.dataPath + ".new", DataFileBytes(OldPrintShop, {SmallPicture()}));
        WriteFileBytes(library_.namesPath + ".new", NamesFileBytes({name}));
        std::filesystem::rename(library_.dataPath + ".new", library_.dataPath);
        std::filesystem::rename(library_.namesPath + ".new", library_.namesPath);
    }

    TempDirectory directory_;
    SmallLibraryPaths library_;
};

// Replaced between its opens at every try, the library is left to the other program: no
// picture is handed on.
TEST_F(ReadBesideAnotherProgramTest, ALibraryReplacedAtEveryTryIsRefusedAsLocked) {
    // Each try opens the picture-data file and then the names file.
    for (int open : {2, 4, 6}) {
        InjectFileAct(FileOp::Open, open,
                      [this, open] { ReplaceLibrary("V" + std::to_string(open)); });
    }
    const Reading reading = Read(library_.dataPath);
    EXPECT_EQ(reading.result, LibraryRead::Locked);
    EXPECT_TRUE(reading.pictures.empty());
}

// A backup beside the library that another open holds is a delete still running: waited
// for, and once the wait runs out refused as a library another program is changing, not
// as an interrupted delete.
TEST_F(ReadBesideAnotherProgramTest, ADeleteStillRunningIsWaitedForNotTakenAsInterrupted) {
    const std::string backup = directory_.File("ANIMALS.DA$");
    WriteFileBytes(backup, ReadFileBytes(library_.dataPath));
    DosStream* running = StreamOpen(backup.c_str(), "rb+");
    ASSERT_EQ(StreamLock(running, kDosLockExclusive), 0);
    EXPECT_EQ(Read(library_.dataPath).result, LibraryRead::Locked);
    StreamClose(running);

    // No program holds it now: an interrupted delete, named.
    const Reading interrupted = Read(library_.dataPath);
    EXPECT_EQ(interrupted.result, LibraryRead::InterruptedDelete);
    EXPECT_EQ(std::string(interrupted.library.backupPath), backup);
    EXPECT_TRUE(interrupted.pictures.empty());
}

// ---- What a killed append left ---------------------------------------------------------

std::vector<std::string> NamesOf(const Reading& reading) {
    std::vector<std::string> names;
    for (const HandedPicture& picture : reading.pictures) names.push_back(picture.name);
    return names;
}

// An append killed at each of its file calls in turn, then read as artwheel-extract reads:
// the remains are settled first, and the reading hands on the library as before the append
// or as after it, each picture once with its own name, and says what the settle did.
TEST_F(ReadBesideAnotherProgramTest, AKilledAppendIsSettledBeforeTheReading) {
    const Bytes before = ReadFileBytes(library_.dataPath);
    const Bytes beforeNames = ReadFileBytes(library_.namesPath);
    const Bytes pictures = Concatenated({PatternedSmallPicture(70), PatternedSmallPicture(71)});
    const Bytes names = NamesFileBytes({"EMU", "YAK"}, 0);
    const auto append = [&] {
        AppendPictures(library_.dataPath.c_str(), library_.namesPath.c_str(), pictures.data(),
                       names.data(), 2);
    };
    append();
    const int calls = FileCallCount();
    const Reading appended = Read(library_.dataPath);
    ASSERT_EQ(appended.result, LibraryRead::Done);
    const std::vector<std::string> afterNames = NamesOf(appended);
    const std::vector<std::string> beforeNamesRead = {afterNames.begin(), afterNames.begin() + 3};
    ASSERT_EQ(afterNames.size(), 5u);
    for (int crashAt = 1; crashAt <= calls; ++crashAt) {
        SCOPED_TRACE("killed at file call " + std::to_string(crashAt));
        WriteFileBytes(library_.dataPath, before);
        WriteFileBytes(library_.namesPath, beforeNames);
        ClearFileFaults();
        InjectFileCrash(crashAt);
        append();
        ClearFileFaults();
        const bool recordStands = InterruptedAppendStands(library_.dataPath.c_str(), nullptr, 0);
        const Reading reading = Read(library_.dataPath);
        ASSERT_EQ(reading.result, LibraryRead::Done);
        EXPECT_EQ(reading.library.appendSettle != AppendSettle::None, recordStands);
        EXPECT_TRUE(PairWholeAfter(reading.library.appendSettle));
        const bool whole = reading.pictures.size() == 5;
        EXPECT_EQ(NamesOf(reading), whole ? afterNames : beforeNamesRead);
        if (whole) {
            EXPECT_EQ(reading.pictures[3].rows, PatternedSmallPicture(70));
            EXPECT_EQ(reading.pictures[4].rows, PatternedSmallPicture(71));
        } else {
            EXPECT_EQ(ReadFileBytes(library_.dataPath), before);
            EXPECT_EQ(ReadFileBytes(library_.namesPath), beforeNames);
        }
        EXPECT_EQ(directory_.List(), (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM"}));
    }
}

// An append killed after the reading's settle found nothing and before its locks were had
// leaves its record beside the pair once it is locked: the reading starts afresh, settles
// it, and hands on the library as before that append.
TEST_F(ReadBesideAnotherProgramTest, AnAppendKilledBeforeTheLocksIsSettledByTheNextTry) {
    const Reading whole = Read(library_.dataPath);
    ASSERT_EQ(whole.result, LibraryRead::Done);
    ClearFileFaults();
    InjectFileAct(FileOp::Lock, 1, [this] {
        LeaveKilledAppend(library_.dataPath, library_.namesPath, KilledAt::Pictures);
    });
    const Reading reading = Read(library_.dataPath);
    EXPECT_EQ(reading.result, LibraryRead::Done);
    EXPECT_EQ(reading.library.appendSettle, AppendSettle::Undone);
    EXPECT_EQ(NamesOf(reading), NamesOf(whole));
    EXPECT_EQ(directory_.List(), (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM"}));
}

// A user who may not change the library's files cannot settle what a killed append left: the
// pair is then not read at all, never as a library with half a picture, and nothing changes.
TEST_F(ReadBesideAnotherProgramTest, RemainsTheUserMayNotSettleAreNotRead) {
    LeaveKilledAppend(library_.dataPath, library_.namesPath, KilledAt::Pictures);
    const Bytes data = ReadFileBytes(library_.dataPath);
    ASSERT_TRUE(GiveToUnprivilegedUser(directory_.path()));
    ASSERT_EQ(chmod(library_.dataPath.c_str(), 0444), 0);
    const std::string record = directory_.File("ANIMALS.AP$");
    EXPECT_TRUE(RunAsUnprivilegedUser([&] {
        const Reading reading = Read(library_.dataPath);
        char text[2 * kPathCapacity];
        DescribeAppendSettle(reading.library.appendSettle, reading.library.appended, text,
                             sizeof text);
        return reading.result == LibraryRead::InterruptedAppend && reading.pictures.empty() &&
               reading.library.appendSettle == AppendSettle::Forbidden &&
               std::string(text) == "an interrupted append left " + record +
                                        ", and you may not change the files it would undo";
    }));
    EXPECT_EQ(ReadFileBytes(library_.dataPath), data);
    EXPECT_TRUE(FileOnDisk(record));
}

}  // namespace
