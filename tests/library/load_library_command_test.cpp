// The Load Library command on the simulated desktop: what a cancelled or unknown choice
// leaves alone, the caption after a successful load, and the repaint after a failure.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/library_state.h"
#include "common/names_table.h"
#include "common/program.h"
#include "core/append_pictures.h"
#include "core/interrupted_append.h"
#include "library/load_library_command.h"
#include "library/show_next_picture.h"
#include "platform/file_faults.h"
#include "platform/sim/sim.h"
#include "tests/support/app_session.h"
#include "tests/support/killed_append.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"
#include "tests/support/view_desktop.h"
#include "tests/support/view_pixels.h"

namespace {

class LoadLibraryCommandTest : public ViewDesktop {
protected:
    // A three-picture library on show at its second picture, and the log drained.
    void ShowAnimalsAtSecondPicture() {
        const SmallLibraryPaths library = WriteAnimalsLibrary(directory_.path());
        LoadThroughCommand(library.dataPath);
        ShowNextPicture();
        SimTakeCallLog();
    }
};

TEST_F(LoadLibraryCommandTest, CancelledOrUnknownChoiceChangesNothing) {
    struct Case {
        const char* what;
        std::optional<std::string> answer;
    };
    TempDirectory elsewhere;
    const Case cases[] = {{"cancelled", std::nullopt},
                          {"typed a missing name", elsewhere.File("MISSING.DAT")},
                          {"typed a directory", elsewhere.path()}};
    ShowAnimalsAtSecondPicture();
    const std::string caption = CoreWindowText(window_);
    const std::vector<COLORREF> shown = SurfacePixels(Surface());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimAnswerOpenFile(c.answer);
        EXPECT_EQ(LoadLibraryCommand(window_), 0);
        SimRunUntilIdle();

        const std::vector<std::string> log = SimTakeCallLog();
        EXPECT_EQ(CountCalls(log, "InvalidateRect"), 0u);
        EXPECT_EQ(CountCalls(log, "SetWindowText"), 0u);
        EXPECT_EQ(CountCalls(log, "MessageBox"), 0u);
        EXPECT_EQ(gLibrary.loaded, 1);
        EXPECT_EQ(gLibrary.currentIndex, 1);
        EXPECT_NE(gLibrary.dataFile, -1);
        EXPECT_EQ(CoreWindowText(window_), caption);
        EXPECT_TRUE(SurfacePixels(Surface()) == shown);
    }
    EXPECT_TRUE(SimMessageBoxes().empty());
}

TEST_F(LoadLibraryCommandTest, CaptionNamesTheDataFileAsTheFileSystemStoresIt) {
    struct Case {
        const char* stored;  // base of the stored files
        LibraryFormat format;
        const char* chosen;  // the name the user picked
        const char* caption;
    };
    const Case cases[] = {
        {"ANIMALS", OldPrintShop, "animals.nam", "Now Clipping ANIMALS.DAT"},
        {"Birds", NewPrintShop, "BIRDS.PNM", "Now Clipping Birds.POG"},
        {"FISH", OldPrintMaster, "fish.shp", "Now Clipping FISH.SHP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        WriteSmallLibrary(directory_.path(), c.stored, c.format, {SmallPicture(0xFF)}, {"ONE"});
        LoadThroughCommand(directory_.File(c.chosen));
        EXPECT_EQ(CoreWindowText(window_), c.caption);
        EXPECT_EQ(gLibrary.loaded, 1);
        EXPECT_EQ(gLibrary.format, c.format);
        EXPECT_EQ(gLibrary.currentIndex, 0);
    }

    const std::string partner =
        WritePartnerLibrary(directory_.path(), "Cats", {MakePartnerPicture("Tom", 4, 2, 1)});
    LoadThroughCommand(directory_.File("cats.gph"));
    EXPECT_EQ(CoreWindowText(window_), "Now Clipping Cats.GPH");
    EXPECT_EQ(gLibrary.loaded, 1);
}

TEST_F(LoadLibraryCommandTest, FirstPictureIsReadUnderTheHourGlassAndThenCaptioned) {
    const SmallLibraryPaths library = WriteSmallLibrary(
        directory_.path(), "ANIMALS", OldPrintShop, {PatternedSmallPicture(1)}, {"CAT"});
    LoadThroughCommand(library.dataPath);

    const std::vector<uint16_t> expected = {IDC_WAIT.id, IDC_ARROW.id};
    EXPECT_EQ(SimCursorChanges(), expected);
    // The picture is drawn before the arrow comes back, and the caption set after it.
    const std::vector<std::string> log = SimTakeCallLog();
    const size_t arrow = FindCall(log, "SetCursor(" + std::to_string(expected[1]) + ")");
    EXPECT_LT(FindCall(log, "SetDIBitsToDevice"), arrow);
    EXPECT_LT(arrow, FindCall(log, "SetWindowText(Now Clipping"));
    EXPECT_LT(FindCall(log, "SetWindowText(Now Clipping"), log.size());
}

TEST_F(LoadLibraryCommandTest, OpenFailureRepaintsAtOnceWithTheSplash) {
    ShowAnimalsAtSecondPicture();
    // A data file without its names file.
    WriteFileBytes(directory_.File("LONELY.DAT"), SmallPicture());
    SimAnswerOpenFile(directory_.File("LONELY.DAT"));
    LoadLibraryCommand(window_);

    // The message first, then painted before the command returns, not left for the loop.
    const std::vector<std::string> order =
        CallsAmong(SimTakeCallLog(), {"MessageBox", "InvalidateRect", "UpdateWindow"});
    EXPECT_EQ(order, (std::vector<std::string>{
                         "MessageBox(Error! Unable to open " + directory_.File("LONELY.NAM") + ".)",
                         "InvalidateRect", "UpdateWindow"}));
    EXPECT_TRUE(SplashShownAt(window_, gOriginX, gOriginY));
    EXPECT_EQ(SimMessageBoxes().size(), 1u);
    EXPECT_EQ(gLibrary.loaded, 0);
    EXPECT_EQ(CoreWindowText(window_), kDefaultCaption);
}

TEST_F(LoadLibraryCommandTest, UnreadableFirstPartnerPictureLeavesNoLibraryAndTheDefaultCaption) {
    PartnerPicture compressed = MakePartnerPicture("Tom", 4, 2, 1);
    compressed.type = 2;
    WritePartnerLibrary(directory_.path(), "CATS", {compressed});
    LoadThroughCommand(directory_.File("CATS.GPH"));

    ASSERT_EQ(SimMessageBoxes().size(), 1u);
    EXPECT_EQ(SimMessageBoxes()[0].text, "Error! Unsupported format.");
    EXPECT_EQ(gLibrary.loaded, 0);
    EXPECT_EQ(CoreWindowText(window_), kDefaultCaption);
    EXPECT_TRUE(SplashShownAt(window_, gOriginX, gOriginY));
}

// A library that an interrupted delete left under backup names is put right before it is
// opened, chosen by its own (missing) name, the other file or a backup itself; a message
// says what was done and names the files.
TEST_F(LoadLibraryCommandTest, AnInterruptedDeleteIsSettledBeforeTheLibraryOpens) {
    const Bytes data = DataFileBytes(OldPrintShop, ThreePatternedPictures());
    const Bytes names = NamesFileBytes({"CAT", "DOG", "OWL"});
    for (const char* chosen : {"ANIMALS.DAT", "ANIMALS.NAM", "ANIMALS.DA$", "animals.na$"}) {
        SCOPED_TRACE(chosen);
        const size_t boxes = SimMessageBoxes().size();
        WriteFileBytes(directory_.File("ANIMALS.DA$"), data);
        WriteFileBytes(directory_.File("ANIMALS.NA$"), names);
        LoadThroughCommand(directory_.File(chosen));
        ASSERT_EQ(SimMessageBoxes().size(), boxes + 1);
        const SimMessageBox& box = SimMessageBoxes().back();
        EXPECT_EQ(box.flags, MB_OK | MB_ICONINFORMATION);
        EXPECT_EQ(box.text,
                  "An earlier delete of a picture from " + directory_.File("ANIMALS.DAT") +
                      " was interrupted.\n\nThe new library files were not complete, so the "
                      "delete was undone: the library is as before the delete, with every "
                      "picture.\n" +
                      directory_.File("ANIMALS.NA$") + " is " + directory_.File("ANIMALS.NAM") +
                      " again.\n" + directory_.File("ANIMALS.DA$") + " is " +
                      directory_.File("ANIMALS.DAT") + " again.");
        EXPECT_EQ(gLibrary.loaded, 1);
        EXPECT_EQ(gLibrary.pictureCount, 3);
        EXPECT_EQ(CoreWindowText(window_), "Now Clipping ANIMALS.DAT");
        EXPECT_EQ(directory_.List(), (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM"}));
        std::filesystem::remove(directory_.File("ANIMALS.DAT"));
        std::filesystem::remove(directory_.File("ANIMALS.NAM"));
    }

}

// The name the loaded names table gives the picture at index.
std::string LoadedName(uint16_t index) {
    const char* record =
        reinterpret_cast<const char*>(gLibrary.namesTable + NameRecordOffset(index));
    return std::string(record, strnlen(record, kNameRecordSize));
}

// The remains of an append killed at each of its file calls in turn are settled before the
// library opens: it opens as before the append or as after it, each picture once with its own
// name, nothing stands beside it, and a message says which only when a record stood.
TEST_F(LoadLibraryCommandTest, AKilledAppendIsSettledBeforeTheLibraryOpens) {
    const std::string data = directory_.File("ANIMALS.DAT");
    const std::string names = directory_.File("ANIMALS.NAM");
    const Bytes before = DataFileBytes(OldPrintShop, ThreePatternedPictures());
    const Bytes beforeNames = NamesFileBytes({"CAT", "DOG", "OWL"}, 0);
    const Bytes pictures = Concatenated({PatternedSmallPicture(70), PatternedSmallPicture(71)});
    const Bytes newNames = NamesFileBytes({"EMU", "YAK"}, 0);
    const auto fresh = [&] {
        ClearFileFaults();
        WriteFileBytes(data, before);
        WriteFileBytes(names, beforeNames);
    };
    const auto append = [&] {
        AppendPictures(data.c_str(), names.c_str(), pictures.data(), newNames.data(), 2);
    };
    fresh();
    append();
    const int calls = FileCallCount();
    const Bytes after = ReadFileBytes(data);
    const Bytes afterNames = ReadFileBytes(names);
    ASSERT_GT(calls, 3);
    for (int crashAt = 1; crashAt <= calls; ++crashAt) {
        SCOPED_TRACE("killed at file call " + std::to_string(crashAt));
        fresh();
        InjectFileCrash(crashAt);
        append();
        ClearFileFaults();
        const bool recordStands = InterruptedAppendStands(data.c_str(), nullptr, 0);
        const size_t boxes = SimMessageBoxes().size();
        LoadThroughCommand(data);
        const bool whole = ReadFileBytes(data) == after && ReadFileBytes(names) == afterNames;
        EXPECT_TRUE(whole ||
                    (ReadFileBytes(data) == before && ReadFileBytes(names) == beforeNames));
        ASSERT_EQ(gLibrary.loaded, 1);
        const std::vector<std::string> expected =
            whole ? std::vector<std::string>{"CAT", "DOG", "OWL", "EMU", "YAK"}
                  : std::vector<std::string>{"CAT", "DOG", "OWL"};
        std::vector<std::string> shown;
        for (uint16_t i = 0; i < gLibrary.pictureCount; ++i) shown.push_back(LoadedName(i));
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(directory_.List(), (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM"}));
        ASSERT_EQ(SimMessageBoxes().size(), boxes + (recordStands ? 1 : 0));
        if (!recordStands) continue;
        const SimMessageBox& box = SimMessageBoxes().back();
        EXPECT_EQ(box.flags, MB_OK | MB_ICONINFORMATION);
        EXPECT_EQ(box.text.rfind(data + ":\nan interrupted append", 0), 0u) << box.text;
        const char* said = whole ? "the library is as after it." : "the library is as before it.";
        EXPECT_NE(box.text.find(said), std::string::npos) << box.text;
    }
}

// An append killed after the load's settle found nothing and before the open's locks were
// had: the pair it left is not taken as the library, and the next load settles it, naming the
// data file as the file system spells it.
TEST_F(LoadLibraryCommandTest, AnAppendKilledBeforeTheOpensLocksIsSettledByTheNextLoad) {
    const SmallLibraryPaths library = WriteAnimalsLibrary(directory_.path());
    const Bytes data = ReadFileBytes(library.dataPath);
    ClearFileFaults();
    InjectFileAct(FileOp::Lock, 1, [&] {
        LeaveKilledAppend(library.dataPath, library.namesPath, KilledAt::Pictures);
    });
    const size_t boxes = SimMessageBoxes().size();
    LoadThroughCommand(library.dataPath);
    ClearFileFaults();
    ASSERT_EQ(SimMessageBoxes().size(), boxes + 1);
    EXPECT_EQ(SimMessageBoxes().back().text, "Error! An interrupted append stands beside " +
                                                 library.dataPath +
                                                 "; load the library again to settle it.");
    EXPECT_EQ(gLibrary.loaded, 0);

    // Chosen by its names file in another letter case, the library is named by its data file.
    LoadThroughCommand(directory_.File("animals.nam"));
    ASSERT_EQ(SimMessageBoxes().size(), boxes + 2);
    EXPECT_EQ(SimMessageBoxes().back().text,
              library.dataPath +
                  ":\nan interrupted append of 1 picture was undone: the library is as before "
                  "it.");
    EXPECT_EQ(gLibrary.loaded, 1);
    EXPECT_EQ(gLibrary.pictureCount, 3);
    EXPECT_EQ(ReadFileBytes(library.dataPath), data);
}

// A record that a running append holds is left to it: nothing is opened, the previous library
// is closed as by a failed open, and the stop icon says why.
TEST_F(LoadLibraryCommandTest, ALibraryARunningAppendHoldsIsNotOpened) {
    ShowAnimalsAtSecondPicture();
    const std::string data = directory_.File("ANIMALS.DAT");
    AppendIntent intent;
    intent.dataBefore = static_cast<int32_t>(ReadFileBytes(data).size());
    intent.namesBefore = static_cast<int32_t>(ReadFileBytes(directory_.File("ANIMALS.NAM")).size());
    intent.dataAfter = intent.dataBefore + static_cast<int32_t>(kSmallPictureSize);
    intent.namesAfter = intent.namesBefore + static_cast<int32_t>(kNameRecordSize);
    DosIdentifyFile(data.c_str(), &intent.dataFile);
    DosIdentifyFile(directory_.File("ANIMALS.NAM").c_str(), &intent.namesFile);
    AppendFailure failure;
    DosStream* running = WriteAppendIntent(directory_.File("ANIMALS.AP$").c_str(), intent, failure);
    ASSERT_NE(running, nullptr);
    const size_t boxes = SimMessageBoxes().size();
    LoadThroughCommand(data);
    ASSERT_EQ(SimMessageBoxes().size(), boxes + 1);
    EXPECT_EQ(SimMessageBoxes().back().text,
              data + ":\nanother program is appending to this library; try again when it ends.");
    EXPECT_EQ(SimMessageBoxes().back().flags, MB_OK | MB_ICONHAND);
    EXPECT_EQ(gLibrary.loaded, 0);
    EXPECT_EQ(CoreWindowText(window_), kDefaultCaption);
    EXPECT_TRUE(SplashShownAt(window_, gOriginX, gOriginY));
    StreamClose(running);
}

// What the load tells of the files it found beside the library, and whether it opens it:
// strays leave the library to be viewed as it stands, without a word; files that allow no
// decision, or that a running delete holds, stay as they are and nothing is loaded; a
// recovery that fails on the way says where the pictures are once it stopped.
struct SettleCase {
    const char* name;
    bool data, names, dataBackup, namesBackup;  // standing, as before and after the delete
    bool after;           // the library's files as after the delete
    const char* fault;    // "rename" fails the 2nd rename, "lock" the 1st lock
    const char* message;  // @ for the folder; empty for none
    UINT icon;
    int shown;     // the pictures loaded, 0 for none
    size_t files;  // in the folder afterwards
};

const SettleCase kSettleCases[] = {
    {"stray_beside_the_library", true, true, true, false, false, "", "", 0, 3, 3},
    {"nothing_to_decide_from", true, false, true, false, true, "",
     "An earlier delete of a picture from @/ANIMALS.DAT was interrupted.\n\nThe files do not "
     "show whether it was complete, so nothing was changed.\nThe pictures are in "
     "@/ANIMALS.DAT and @/ANIMALS.DA$.",
     MB_ICONHAND, 0, 2},
    {"finished", true, true, true, true, true, "",
     "An earlier delete of a picture from @/ANIMALS.DAT was interrupted.\n\nThe new library "
     "files were complete, so the delete was finished: the library is as after the delete, "
     "without the deleted picture.\nRemoved @/ANIMALS.DA$ and @/ANIMALS.NA$.",
     MB_ICONINFORMATION, 2, 2},
    // The names took their name back; the pictures could not.
    {"failed_on_the_way", false, false, true, true, false, "rename",
     "An earlier delete of a picture from @/ANIMALS.DAT was interrupted.\n\nIt could not be "
     "finished or undone: a file could not be changed.\nThe pictures are in @/ANIMALS.DA$."
     "\nTheir names are in @/ANIMALS.NAM.",
     MB_ICONHAND, 0, 2},
    {"a_delete_running", false, false, true, true, false, "lock",
     "Another program is changing this library; try again when it ends.\n\nIts delete holds "
     "the files of @/ANIMALS.DAT and their backups, so nothing was changed.",
     MB_ICONHAND, 0, 2},
};

class SettleMessageTest : public LoadLibraryCommandTest,
                          public testing::WithParamInterface<SettleCase> {
protected:
    void TearDown() override {
        ClearFileFaults();
        LoadLibraryCommandTest::TearDown();
    }
    std::string InFolder(std::string text) const {
        for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
            text.replace(at, 1, directory_.path());
            at += directory_.path().size();
        }
        return text;
    }
};

TEST_P(SettleMessageTest, TellsWhatStandsAndOpensOnlyAWholeLibrary) {
    const SettleCase& c = GetParam();
    const std::vector<Bytes> three = ThreePatternedPictures();
    const Bytes data = DataFileBytes(OldPrintShop, three);
    const Bytes names = NamesFileBytes({"CAT", "DOG", "OWL"});
    if (c.data) {
        WriteFileBytes(directory_.File("ANIMALS.DAT"),
                       c.after ? DataFileBytes(OldPrintShop, {three[0], three[2]}) : data);
    }
    if (c.names) {
        WriteFileBytes(directory_.File("ANIMALS.NAM"),
                       c.after ? NamesFileBytes({"CAT", "OWL"}) : names);
    }
    // A stray is a picture of no delete of the library's.
    const bool stray = c.message[0] == '\0';
    if (c.dataBackup) {
        WriteFileBytes(directory_.File("ANIMALS.DA$"), stray ? SmallPicture(9) : data);
    }
    if (c.namesBackup) WriteFileBytes(directory_.File("ANIMALS.NA$"), names);
    const std::string fault = c.fault;
    if (fault == "rename") InjectFileFault(FileOp::Rename, 2, FaultKind::Fail);
    if (fault == "lock") InjectFileFault(FileOp::Lock, 1, FaultKind::Fail);
    const size_t boxes = SimMessageBoxes().size();

    LoadThroughCommand(directory_.File("ANIMALS.DAT"));
    ClearFileFaults();
    if (stray) {
        EXPECT_EQ(SimMessageBoxes().size(), boxes);
    } else {
        ASSERT_EQ(SimMessageBoxes().size(), boxes + 1);
        EXPECT_EQ(SimMessageBoxes().back().text, InFolder(c.message));
        EXPECT_EQ(SimMessageBoxes().back().flags, MB_OK | c.icon);
    }
    EXPECT_EQ(gLibrary.loaded, c.shown > 0 ? 1 : 0);
    if (c.shown > 0) {
        EXPECT_EQ(gLibrary.pictureCount, c.shown);
        EXPECT_EQ(CoreWindowText(window_), "Now Clipping ANIMALS.DAT");
    } else {
        EXPECT_EQ(CoreWindowText(window_), kDefaultCaption);
    }
    EXPECT_EQ(directory_.List().size(), c.files);
}

INSTANTIATE_TEST_SUITE_P(Found, SettleMessageTest, testing::ValuesIn(kSettleCases), ParamName());

}  // namespace
