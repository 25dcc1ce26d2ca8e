// Delete Current Clip on the simulated desktop: the rewrite without the current picture, the
// one-picture library removed, the refusals and the question, the records the names file
// does not count carried over, and what the user is told when a step fails.
#include "editing/delete_current_clip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/append_pictures.h"
#include "core/interrupted_append.h"
#include "library/load_library_command.h"
#include "platform/file_faults.h"
#include "tests/editing/editing_fixture.h"
#include "tests/support/app_session.h"
#include "tests/support/param_name.h"

namespace {

using editing_test::EditingTest;
using editing_test::RawPicture;
using editing_test::Records;
using editing_test::TableRecord;

const char* const kQuestion =
    "The current picture will be permanently erased.\nAre you sure you want to delete it?";
const char* const kDeleted = "Picture Deleted";
const char* const kNotDeleted = "Unable to delete picture.\nAn error has occurred!";

class DeleteTest : public EditingTest {
protected:
    void Run() {
        EXPECT_EQ(DeleteCurrentClip(window_), 0);
        SimRunUntilIdle();
    }
    SmallLibraryPaths LoadAnimalsAt(uint16_t index) {
        const SmallLibraryPaths library = WriteAnimalsLibrary(directory_.path());
        data_ = ReadFileBytes(library.dataPath);
        names_ = ReadFileBytes(library.namesPath);
        LoadAt(library.dataPath, index);
        return library;
    }
    // The question, answered Yes, then the result.
    void ExpectResult(const std::string& text, UINT icon) {
        const std::vector<SimMessageBox> boxes = NewBoxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, kQuestion);
        EXPECT_EQ(boxes[0].flags, MB_YESNO | MB_ICONQUESTION);
        EXPECT_EQ(boxes[1].text, text);
        EXPECT_EQ(boxes[1].flags, MB_OK | icon);
        for (const SimMessageBox& box : boxes) {
            EXPECT_EQ(box.owner, window_);
            EXPECT_EQ(box.caption, kDefaultCaption);
        }
    }
    void ExpectUntouched(const SmallLibraryPaths& library) {
        EXPECT_EQ(ReadFileBytes(library.dataPath), data_);
        EXPECT_EQ(ReadFileBytes(library.namesPath), names_);
    }
    // The library shown again from its first picture, as loading shows it.
    void ExpectReopenedAtFirstPicture(const char* caption) {
        EXPECT_EQ(gLibrary.loaded, 1);
        EXPECT_EQ(gLibrary.currentIndex, 0);
        EXPECT_EQ(gLibrary.nextIndex, 1);
        EXPECT_EQ(CoreWindowText(window_), caption);
    }

    Bytes data_;
    Bytes names_;
};

// ---- The rewrite -------------------------------------------------------------------------

struct PositionCase {
    const char* name;
    uint16_t deleted;
    std::vector<size_t> kept;
};

class DeletePositionTest : public DeleteTest, public testing::WithParamInterface<PositionCase> {};

TEST_P(DeletePositionTest, LeavesTheOtherTwoInTheirOrder) {
    const SmallLibraryPaths library = LoadAnimalsAt(GetParam().deleted);
    Run();
    ExpectResult(kDeleted, MB_ICONINFORMATION);
    EXPECT_EQ(ReadFileBytes(library.dataPath), Records(data_, kSmallPictureSize, GetParam().kept));
    EXPECT_EQ(ReadFileBytes(library.namesPath), Records(names_, kNameRecordSize, GetParam().kept));
    EXPECT_EQ(directory_.List(), (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM"}));

    // Open again at its first picture, numbered 0, whatever picture went.
    ExpectReopenedAtFirstPicture("Now Clipping ANIMALS.DAT");
    EXPECT_EQ(gLibrary.pictureCount, 2);
    EXPECT_EQ(RawPicture(), Records(data_, kSmallPictureSize, {GetParam().kept[0]}));
    const std::vector<std::string> log = SimTakeCallLog();
    EXPECT_EQ(CallsAmong(log, {"SetCursor", "TextOut(Picture", "MessageBox(Picture"}),
              (std::vector<std::string>{"SetCursor(32514)", "TextOut(Picture #0)",
                                        "SetCursor(32512)", "MessageBox(Picture Deleted)"}));
}

INSTANTIATE_TEST_SUITE_P(Positions, DeletePositionTest,
                         testing::Values(PositionCase{"first", 0, {1, 2}},
                                         PositionCase{"middle", 1, {0, 2}},
                                         PositionCase{"last", 2, {0, 1}}),
                         ParamName());

// The names file's bytes are copied, trailing blanks and all, not the trimmed table, and a
// name changed only in memory is not carried over.
TEST_F(DeleteTest, NameRecordsAreCopiedFromTheFileByteForByte) {
    const Bytes names = Concatenated({NameRecord("CAT", ' '), NameRecord("A B", 0xE9),
                                      NameRecord("OWL", 0x00), NameRecord("ABCDEFGHIJKLMNOP")});
    const std::vector<Bytes> pictures = {SmallPicture(1), SmallPicture(2), SmallPicture(3),
                                         SmallPicture(4)};
    const SmallLibraryPaths library = WriteSmallLibraryFiles(
        directory_.path(), "ODD", OldPrintShop, DataFileBytes(OldPrintShop, pictures), names);
    LoadAt(library.dataPath, 0);
    std::memcpy(gLibrary.namesTable + NameRecordOffset(2), "ZZZ", 3);
    Run();
    EXPECT_EQ(ReadFileBytes(library.namesPath), Records(names, kNameRecordSize, {1, 2, 3}));
    EXPECT_EQ(TableRecord(1), NameRecord("OWL", 0x00));
}

// The rewritten files keep the names they had on disk, letter case included.
TEST_F(DeleteTest, RewrittenFilesKeepTheirStoredNames) {
    WriteSmallLibrary(directory_.path(), "tmp", OldPrintShop, ThreePatternedPictures(),
                      {"CAT", "DOG", "OWL"});
    std::filesystem::rename(directory_.File("tmp.DAT"), directory_.File("animals.dat"));
    std::filesystem::rename(directory_.File("tmp.NAM"), directory_.File("Animals.nam"));
    LoadAt(directory_.File("ANIMALS.DAT"), 1);
    Run();
    EXPECT_EQ(directory_.List(), (std::vector<std::string>{"Animals.nam", "animals.dat"}));
    EXPECT_EQ(ReadFileBytes(directory_.File("animals.dat")),
              Concatenated({PatternedSmallPicture(1), PatternedSmallPicture(3)}));
    ExpectReopenedAtFirstPicture("Now Clipping animals.dat");
}

// Pictures the names file does not count, and a partial name record, are kept.
TEST_F(DeleteTest, RecordsBeyondTheNamedPicturesAreCarriedOver) {
    struct Case {
        const char* what;
        size_t pictures;
        size_t namesLength;
        uint16_t deleted;
        std::vector<size_t> keptPictures;
        std::vector<size_t> keptNames;
    };
    const Case cases[] = {
        {"more pictures than names", 5, 3 * kNameRecordSize, 1, {0, 2, 3, 4}, {0, 2}},
        {"one name of three pictures", 3, kNameRecordSize, 0, {1, 2}, {}},
        {"a partial name record", 3, 3 * kNameRecordSize + 5, 2, {0, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Bytes> pictures;
        for (size_t i = 0; i < c.pictures; ++i) {
            pictures.push_back(PatternedSmallPicture(static_cast<uint8_t>(i + 1)));
        }
        const Bytes data = DataFileBytes(OldPrintShop, pictures);
        const Bytes names = Truncated(
            NamesFileBytes({"CAT", "DOG", "OWL", "EMU"}), c.namesLength);
        const SmallLibraryPaths library =
            WriteSmallLibraryFiles(directory_.path(), "MORE", OldPrintShop, data, names);
        LoadAt(library.dataPath, c.deleted);
        Run();
        EXPECT_EQ(NewBoxTexts().back(), kDeleted);
        const size_t namedTail = c.namesLength % kNameRecordSize;
        Bytes expectedNames = Records(names, kNameRecordSize, c.keptNames);
        expectedNames.insert(expectedNames.end(), names.end() - static_cast<long>(namedTail),
                             names.end());
        EXPECT_EQ(ReadFileBytes(library.dataPath),
                  Records(data, kSmallPictureSize, c.keptPictures));
        EXPECT_EQ(ReadFileBytes(library.namesPath), expectedNames);
    }
}

// ---- The one-picture library -------------------------------------------------------------

TEST_F(DeleteTest, TheOnlyPictureTakesTheLibraryWithIt) {
    const SmallLibraryPaths library = WriteSmallLibrary(directory_.path(), "ONE", OldPrintShop,
                                                        {SmallPicture(9)}, {"SOLO"});
    LoadAt(library.dataPath);
    Run();
    ExpectResult(kDeleted, MB_ICONINFORMATION);
    EXPECT_TRUE(directory_.List().empty());
    EXPECT_EQ(gLibrary.loaded, 0);
    EXPECT_EQ(CoreWindowText(window_), kDefaultCaption);
    const std::vector<std::string> log = SimTakeCallLog();
    EXPECT_LT(FindCall(log, "InvalidateRect"), FindCall(log, "MessageBox(Picture Deleted)"));
}

// The picture goes first; should its file stay, the library is whole and shown again.
TEST_F(DeleteTest, AOnePictureLibraryThatCannotBeRemovedIsToldTruly) {
    const SmallLibraryPaths library = WriteSmallLibrary(directory_.path(), "ONE", OldPrintShop,
                                                        {SmallPicture(9)}, {"SOLO"});
    LoadAt(library.dataPath);
    InjectFileFault(FileOp::Remove, 1, FaultKind::Fail);
    Run();
    EXPECT_EQ(NewBoxTexts().back(), kNotDeleted);
    EXPECT_EQ(directory_.List(), (std::vector<std::string>{"ONE.DAT", "ONE.NAM"}));
    ExpectReopenedAtFirstPicture("Now Clipping ONE.DAT");

    ClearFileFaults();
    LoadAt(library.dataPath);
    InjectFileFault(FileOp::Remove, 2, FaultKind::Fail);
    Run();
    EXPECT_EQ(NewBoxTexts().back(), std::string(kDeleted) + "\n\nIts names file " +
                                        library.namesPath + " could not be removed.");
    EXPECT_EQ(directory_.List(), std::vector<std::string>{"ONE.NAM"});
    EXPECT_EQ(gLibrary.loaded, 0);
}

// ---- Nothing deleted -----------------------------------------------------------------------

TEST_F(DeleteTest, AnswerNoChangesNothing) {
    const SmallLibraryPaths library = LoadAnimalsAt(1);
    SimAnswerMessageBox(IDNO);
    Run();
    EXPECT_EQ(NewBoxTexts(), std::vector<std::string>{kQuestion});
    ExpectUntouched(library);
    EXPECT_EQ(gLibrary.loaded, 1);
    EXPECT_EQ(gLibrary.currentIndex, 1);
    EXPECT_EQ(CountCalls(SimTakeCallLog(), "InvalidateRect"), 0u);
}

TEST_F(DeleteTest, OnlyAnOldPrintShopLibraryIsDeletedFrom) {
    const std::string refusal =
        "Sorry... Deleting a picture can only be done after loading an \"Old Printshop\" "
        "format .DAT graphics library.\n\nArtWheel includes this feature mainly to let you "
        "remove unwanted images from custom ENGLISH vocabulary lesson plans";
    const SmallLibraryPaths birds = WriteAnimalsLibrary(directory_.path(), NewPrintShop);
    const SmallLibraryPaths fish = WriteAnimalsLibrary(directory_.path(), OldPrintMaster);
    const std::string cats =
        WritePartnerLibrary(directory_.path(), "CATS", {MakePartnerPicture("Tom", 4, 2, 1)});
    WriteFileBytes(directory_.File("LONELY.DAT"), SmallPicture(1));
    const std::vector<std::string> listing = directory_.List();
    for (const std::string& chosen : {std::string(), birds.dataPath, fish.dataPath, cats,
                                      directory_.File("LONELY.DAT")}) {
        SCOPED_TRACE(chosen);
        if (!chosen.empty()) {
            SimAnswerOpenFile(chosen);
            LoadLibraryCommand(window_);
            SimRunUntilIdle();
        }
        ForgetBoxes();
        Run();
        ASSERT_EQ(NewBoxes().size(), 1u);
        EXPECT_EQ(NewBoxes()[0].text.substr(0, refusal.size()), refusal);
        EXPECT_EQ(NewBoxes()[0].flags, MB_OK | MB_ICONHAND);
        EXPECT_EQ(directory_.List(), listing);
    }
}

TEST_F(DeleteTest, ABilingualLibraryIsNotDeletedFrom) {
    directory_.Write("ANIMALS.BIN", "");
    const SmallLibraryPaths library = LoadAnimalsAt(1);
    Run();
    ASSERT_EQ(NewBoxes().size(), 1u);
    EXPECT_NE(NewBoxes()[0].text.find("BILINGUAL support library"), std::string::npos);
    ExpectUntouched(library);
}

TEST_F(DeleteTest, APictureWithoutANameRecordIsNotDeleted) {
    const SmallLibraryPaths library = WriteSmallLibraryFiles(
        directory_.path(), "BARE", OldPrintShop, SmallPicture(5), Bytes{'A', 'B', 'C'});
    LoadAt(library.dataPath);
    Run();
    EXPECT_EQ(NewBoxTexts(), std::vector<std::string>{
                                 "Unable to delete picture.\n" + library.namesPath +
                                 " holds no name record for it, so the library is left as it "
                                 "was."});
    EXPECT_EQ(ReadFileBytes(library.dataPath), SmallPicture(5));
}

// A file under a backup name that no delete of this library can have left is not taken for
// one, never replaced, never read as the library: the delete stops before its question,
// changes nothing, names the stray file and leaves the library on show as it was.
TEST_F(DeleteTest, ABackupPathInUseStopsTheDelete) {
    for (const char* leftover : {"ANIMALS.DA$", "ANIMALS.NA$", "animals.da$"}) {
        SCOPED_TRACE(leftover);
        const SmallLibraryPaths library = LoadAnimalsAt(1);
        directory_.Write(leftover, "someone else's");
        const std::string caption = CoreWindowText(window_);
        Run();
        const std::vector<SimMessageBox> boxes = NewBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].flags, MB_OK | MB_ICONHAND);
        EXPECT_EQ(boxes[0].text, "Unable to delete the picture.\n" + directory_.File(leftover) +
                                     " stands beside the library under a delete's backup name "
                                     "but is no backup of it. Nothing was changed; move it "
                                     "elsewhere to edit the library.");
        ExpectUntouched(library);
        EXPECT_EQ(directory_.Read(leftover), "someone else's");
        EXPECT_EQ(directory_.List().size(), 3u);
        EXPECT_EQ(gLibrary.loaded, 1);
        EXPECT_EQ(gLibrary.currentIndex, 1);
        EXPECT_EQ(CoreWindowText(window_), caption);
        EXPECT_EQ(TableRecord(1), NameRecord("DOG", 0));

        // The next step shows the picture after the one on show, with its own number.
        ShowNextPicture();
        EXPECT_EQ(gLibrary.currentIndex, 2);
        EXPECT_EQ(RawPicture(), PatternedSmallPicture(3));
        std::filesystem::remove(directory_.File(leftover));
    }
}

// Another program's delete of the library on show, found when Del starts: one cut short is
// settled, the library shown afresh from its files, and Del stops with the recovery's
// message, never asking about a picture it would then refuse; one still running (its
// backups' lock not had) is told and nothing changes; one another load has settled already
// is told as files changed since loading, before the question.
struct OtherDeleteCase {
    const char* name;
    bool newPair;  // the other delete had written its new pair (without CAT) whole
    bool running;
    bool settled;  // its backups already removed by another program's load
    const char* message;  // how it begins
    UINT icon;
    int pictures;  // shown afterwards
    uint16_t index;
};

const OtherDeleteCase kOtherDeletes[] = {
    {"cut_short_before_its_new_pair", false, false, false,
     "An earlier delete of a picture from @ was interrupted.\n\nThe new library files were not "
     "complete, so the delete was undone",
     MB_ICONINFORMATION, 3, 0},
    {"cut_short_after_its_new_pair", true, false, false,
     "An earlier delete of a picture from @ was interrupted.\n\nThe new library files were "
     "complete, so the delete was finished",
     MB_ICONINFORMATION, 2, 0},
    {"still_running", false, true, false,
     "Another program is changing this library; try again when it ends.", MB_ICONHAND, 3, 1},
    {"settled_by_another_load", true, false, true,
     "Unable to delete the picture.\nThe library changed on disk after it was loaded: @ no "
     "longer holds the picture on show as it was read.",
     MB_ICONHAND, 3, 1},
};

class OtherDeleteTest : public DeleteTest, public testing::WithParamInterface<OtherDeleteCase> {
protected:
    void TearDown() override {
        ClearFileFaults();
        DeleteTest::TearDown();
    }
};

TEST_P(OtherDeleteTest, DelStopsAfterTellingIt) {
    const OtherDeleteCase& c = GetParam();
    const SmallLibraryPaths library = LoadAnimalsAt(1);
    std::filesystem::rename(library.dataPath, directory_.File("ANIMALS.DA$"));
    std::filesystem::rename(library.namesPath, directory_.File("ANIMALS.NA$"));
    if (c.newPair) {
        WriteFileBytes(library.dataPath, Records(data_, kSmallPictureSize, {1, 2}));
        WriteFileBytes(library.namesPath, Records(names_, kNameRecordSize, {1, 2}));
    }
    if (c.settled) {
        std::filesystem::remove(directory_.File("ANIMALS.NA$"));
        std::filesystem::remove(directory_.File("ANIMALS.DA$"));
    }
    if (c.running) InjectFileFault(FileOp::Lock, 1, FaultKind::Fail);
    Run();
    ClearFileFaults();
    const std::vector<SimMessageBox> boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    std::string begins = c.message;
    if (begins.find('@') != std::string::npos) {
        begins.replace(begins.find('@'), 1, library.dataPath);
    }
    EXPECT_EQ(boxes[0].text.rfind(begins, 0), 0u) << boxes[0].text;
    EXPECT_EQ(boxes[0].flags, MB_OK | c.icon);
    EXPECT_EQ(gLibrary.loaded, 1);
    EXPECT_EQ(gLibrary.pictureCount, c.pictures);
    EXPECT_EQ(gLibrary.currentIndex, c.index);
    if (c.running) {
        EXPECT_EQ(directory_.List().size(), 2u);
        EXPECT_EQ(ReadFileBytes(directory_.File("ANIMALS.DA$")), data_);
        return;
    }
    EXPECT_EQ(ReadFileBytes(library.dataPath),
              c.newPair ? Records(data_, kSmallPictureSize, {1, 2}) : data_);
    EXPECT_EQ(ReadFileBytes(library.namesPath),
              c.newPair ? Records(names_, kNameRecordSize, {1, 2}) : names_);
    EXPECT_EQ(directory_.List().size(), 2u);
    if (!c.settled) {
        EXPECT_EQ(RawPicture(), c.newPair ? PatternedSmallPicture(2) : PatternedSmallPicture(1));
    }
}

INSTANTIATE_TEST_SUITE_P(Found, OtherDeleteTest, testing::ValuesIn(kOtherDeletes), ParamName());

// Another program's append to the library on show, killed at each of its file calls in
// turn: Del settles what it left before it looks at the picture, says so when a record stood,
// and deletes the picture on show from the pair as before or as after that append, so that
// every other picture stays once with its own name and nothing stands beside the pair.
TEST_F(DeleteTest, AnotherProgramsKilledAppendIsSettledFirst) {
    const Bytes pictures = Concatenated({PatternedSmallPicture(70), PatternedSmallPicture(71)});
    const Bytes newNames = NamesFileBytes({"EMU", "YAK"}, 0);
    const auto append = [&](const SmallLibraryPaths& target) {
        AppendPictures(target.dataPath.c_str(), target.namesPath.c_str(), pictures.data(),
                       newNames.data(), 2);
    };
    SmallLibraryPaths library = WriteAnimalsLibrary(directory_.path());
    const Bytes before = ReadFileBytes(library.dataPath);
    const Bytes beforeNames = ReadFileBytes(library.namesPath);
    ClearFileFaults();
    append(library);
    const int calls = FileCallCount();
    const Bytes after = ReadFileBytes(library.dataPath);
    const Bytes afterNames = ReadFileBytes(library.namesPath);
    ASSERT_GT(calls, 3);
    for (int crashAt = 1; crashAt <= calls; ++crashAt) {
        SCOPED_TRACE("killed at file call " + std::to_string(crashAt));
        ClearFileFaults();
        library = LoadAnimalsAt(1);
        ClearFileFaults();
        InjectFileCrash(crashAt);
        append(library);
        ClearFileFaults();
        const bool recordStands = InterruptedAppendStands(library.dataPath.c_str(), nullptr, 0);
        const bool whole = ReadFileBytes(library.dataPath) == after &&
                           ReadFileBytes(library.namesPath) == afterNames;
        Run();
        const std::vector<size_t> kept = whole ? std::vector<size_t>{0, 2, 3, 4}
                                               : std::vector<size_t>{0, 2};
        EXPECT_EQ(ReadFileBytes(library.dataPath),
                  Records(whole ? after : before, kSmallPictureSize, kept));
        EXPECT_EQ(ReadFileBytes(library.namesPath),
                  Records(whole ? afterNames : beforeNames, kNameRecordSize, kept));
        EXPECT_EQ(directory_.List(), (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM"}));
        std::vector<std::string> texts = NewBoxTexts();
        ASSERT_EQ(texts.size(), recordStands ? 3u : 2u);
        if (recordStands) {
            EXPECT_EQ(texts[0].rfind(library.dataPath + ":\nan interrupted append", 0), 0u)
                << texts[0];
            EXPECT_EQ(NewBoxes()[0].flags, MB_OK | MB_ICONINFORMATION);
            texts.erase(texts.begin());
        }
        EXPECT_EQ(texts, (std::vector<std::string>{kQuestion, kDeleted}));
        EXPECT_EQ(gLibrary.pictureCount, whole ? 4 : 2);
    }
}

// An append still running holds its record: Del leaves the pair to it, asks nothing, and the
// library stays on show as it is.
TEST_F(DeleteTest, ARunningAppendStopsDelBeforeTheQuestion) {
    const SmallLibraryPaths library = LoadAnimalsAt(1);
    AppendIntent intent;
    intent.dataBefore = static_cast<int32_t>(data_.size());
    intent.namesBefore = static_cast<int32_t>(names_.size());
    intent.dataAfter = intent.dataBefore;
    intent.namesAfter = intent.namesBefore;
    DosIdentifyFile(library.dataPath.c_str(), &intent.dataFile);
    DosIdentifyFile(library.namesPath.c_str(), &intent.namesFile);
    AppendFailure failure;
    DosStream* running =
        WriteAppendIntent(directory_.File("ANIMALS.AP$").c_str(), intent, failure);
    ASSERT_NE(running, nullptr);
    Run();
    StreamClose(running);
    const std::vector<SimMessageBox> boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, library.dataPath +
                                 ":\nanother program is appending to this library; try again "
                                 "when it ends.");
    EXPECT_EQ(boxes[0].flags, MB_OK | MB_ICONHAND);
    ExpectUntouched(library);
    EXPECT_EQ(gLibrary.loaded, 1);
    EXPECT_EQ(gLibrary.currentIndex, 1);
}

// ---- Failures told truly ---------------------------------------------------------------------

// A backup that cannot be moved back is never removed; the message says where it is.
TEST_F(DeleteTest, ABackupThatCannotBeMovedBackIsNamed) {
    struct Case {
        const char* what;
        int rename;  // the renames: data aside, names aside, names back, data back
        const char* backup;
        const char* sentence;
    };
    const Case cases[] = {
        {"names", 3, "ANIMALS.NA$", "\nTheir names are now in "},
        {"pictures", 4, "ANIMALS.DA$", "\nIts pictures are now in "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SmallLibraryPaths library = LoadAnimalsAt(1);
        InjectFileFault(FileOp::Write, 1, FaultKind::Fail);
        InjectFileFault(FileOp::Rename, c.rename, FaultKind::Fail);
        Run();
        ExpectResult(std::string(kNotDeleted) +
                         "\n\nThe library's files could not be put back under their own "
                         "names." + c.sentence + directory_.File(c.backup) + ".",
                     MB_ICONHAND);
        const bool names = c.rename == 3;
        EXPECT_EQ(ReadFileBytes(directory_.File(c.backup)), names ? names_ : data_);
        EXPECT_EQ(ReadFileBytes(names ? library.dataPath : library.namesPath),
                  names ? data_ : names_);
        EXPECT_EQ(directory_.List().size(), 2u);
        EXPECT_EQ(gLibrary.loaded, 0);
        ClearFileFaults();
        std::filesystem::rename(directory_.File(c.backup),
                                names ? library.namesPath : library.dataPath);
    }
}

// A new file that cannot be removed after a failed copy keeps both backups beside it, never
// one backup beside a restored file (which would read as a finished delete): the next load
// undoes the delete from them.
TEST_F(DeleteTest, ANewFileThatCannotBeRemovedKeepsBothBackups) {
    for (int remove : {1, 2}) {  // the new names file's, the new picture file's
        SCOPED_TRACE(remove);
        const SmallLibraryPaths library = LoadAnimalsAt(1);
        InjectFileFault(FileOp::Write, 3, FaultKind::Fail);
        InjectFileFault(FileOp::Remove, remove, FaultKind::Fail);
        Run();
        ExpectResult(std::string(kNotDeleted) +
                         "\n\nThe library's files could not be put back under their own "
                         "names.\nIts pictures are now in " + directory_.File("ANIMALS.DA$") +
                         ".\nTheir names are now in " + directory_.File("ANIMALS.NA$") + ".",
                     MB_ICONHAND);
        EXPECT_EQ(ReadFileBytes(directory_.File("ANIMALS.DA$")), data_);
        EXPECT_EQ(ReadFileBytes(directory_.File("ANIMALS.NA$")), names_);
        ClearFileFaults();
        LoadAt(library.dataPath);
        ExpectUntouched(library);
        EXPECT_EQ(directory_.List().size(), 2u);
        EXPECT_EQ(gLibrary.pictureCount, 3);
    }
}

TEST_F(DeleteTest, ABackupThatCannotBeRemovedIsNamed) {
    const SmallLibraryPaths library = LoadAnimalsAt(0);
    InjectFileFault(FileOp::Remove, 1, FaultKind::Fail);
    Run();
    // The data backup stays beside it, so the two tell a finished delete.
    ExpectResult(std::string(kDeleted) + "\n\nThe backup files " +
                     directory_.File("ANIMALS.NA$") + " and " + directory_.File("ANIMALS.DA$") +
                     " could not be removed. Remove them before deleting another picture.",
                 MB_ICONHAND);
    EXPECT_EQ(ReadFileBytes(library.dataPath), Records(data_, kSmallPictureSize, {1, 2}));
    EXPECT_EQ(ReadFileBytes(directory_.File("ANIMALS.NA$")), names_);
    EXPECT_EQ(ReadFileBytes(directory_.File("ANIMALS.DA$")), data_);
    ExpectReopenedAtFirstPicture("Now Clipping ANIMALS.DAT");
}

// The picture is gone even when the library cannot be opened again: its own message comes
// first, then the truth about the delete.
TEST_F(DeleteTest, ALibraryThatCannotBeOpenedAgainIsStillDeletedFrom) {
    const SmallLibraryPaths library = LoadAnimalsAt(1);
    // The library's two files held, the two backups and the two new files, then the
    // picture-data file of the reopening.
    InjectFileFault(FileOp::Open, 7, FaultKind::Fail);
    Run();
    EXPECT_EQ(NewBoxTexts(), (std::vector<std::string>{
                                 kQuestion, "Error! Unable to open " + library.dataPath + ".",
                                 kDeleted}));
    EXPECT_EQ(ReadFileBytes(library.dataPath), Records(data_, kSmallPictureSize, {0, 2}));
    EXPECT_EQ(gLibrary.loaded, 0);
    EXPECT_EQ(CoreWindowText(window_), kDefaultCaption);
}

// The copy fails when a backup cannot be read, a new file is written short, or cannot be
// synced to the disk or closed: the backups go back and the library is shown again.
TEST_F(DeleteTest, AFailedCopyPutsTheLibraryBack) {
    struct Case {
        const char* what;
        FileOp op;
        int nth;
        FaultKind kind;
    };
    const Case cases[] = {
        {"backup read fails", FileOp::Read, 3, FaultKind::Fail},
        {"picture written short", FileOp::Write, 3, FaultKind::Shorten},
        {"names file not synced", FileOp::Sync, 1, FaultKind::Fail},
        {"data file not synced", FileOp::Sync, 2, FaultKind::Fail},
        {"new data file close fails", FileOp::Close, 2, FaultKind::Fail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SmallLibraryPaths library = LoadAnimalsAt(2);
        InjectFileFault(c.op, c.nth, c.kind);
        Run();
        ExpectResult(kNotDeleted, MB_ICONHAND);
        ExpectUntouched(library);
        EXPECT_EQ(directory_.List().size(), 2u);
        ExpectReopenedAtFirstPicture("Now Clipping ANIMALS.DAT");
        ClearFileFaults();
    }
}

// A backup shorter than the library's names say is not taken for the whole library.
TEST_F(DeleteTest, APictureFileShorterThanItsNamesIsNotRewritten) {
    const Bytes data = DataFileBytes(OldPrintShop, {SmallPicture(1), SmallPicture(2)});
    const Bytes names = NamesFileBytes({"CAT", "DOG", "OWL"});
    const SmallLibraryPaths library =
        WriteSmallLibraryFiles(directory_.path(), "SHORT", OldPrintShop, data, names);
    LoadAt(library.dataPath, 0);
    Run();
    EXPECT_EQ(NewBoxTexts().back(), kNotDeleted);
    EXPECT_EQ(ReadFileBytes(library.dataPath), data);
    EXPECT_EQ(ReadFileBytes(library.namesPath), names);
}

}  // namespace
