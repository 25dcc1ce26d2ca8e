// The Export Library to BMP command on the simulated desktop: the guard, the dialog and its
// proposal, the output path rule, the overwrite question, the buffers it works through,
// the messages, the key F10, and a sweep of every file operation failing in turn.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/buffers.h"
#include "common/library_state.h"
#include "core/sheet_bands.h"
#include "library/picture_library.h"
#include "library/show_next_picture.h"
#include "platform/byte_layout.h"
#include "platform/dos.h"
#include "platform/file_faults.h"
#include "tests/export/export_test_fixture.h"
#include "tests/support/app_session.h"
#include "tests/support/killed_append.h"
#include "tests/support/param_name.h"

namespace {

using export_test::ExportTest;
using export_test::kEarlierSheet;

const char kRefusalStart[] =
    "Sorry... before saving or exporting you must load a library that uses the small picture "
    "format (88 x 52 \"Old PrintShop\", \"New PrintShop\" or \"Old PrintMaster\" graphics).";

std::string Saved(const std::string& path) { return "File " + path + " Successfully saved."; }
std::string NotSaved(const std::string& path) { return "Unable to save file " + path + "."; }

// The only message box was this text with this style, owned by the main window.
void ExpectOnlyMessage(const std::vector<SimMessageBox>& boxes, const std::string& text,
                       UINT flags) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].flags, flags);
    EXPECT_EQ(boxes[0].caption, kDefaultCaption);
    EXPECT_EQ(boxes[0].owner, gMainWindow);
}

struct RefusalCase {
    const char* name;
    enum State { NothingLoaded, PrintPartnerLoaded, SmallLibraryNotLoaded } state;
};

const RefusalCase kRefusalCases[] = {
    {"nothing_loaded", RefusalCase::NothingLoaded},
    {"print_partner_library", RefusalCase::PrintPartnerLoaded},
    // Opened but not yet loaded, as during Load Library before its first picture shows.
    {"small_library_not_loaded", RefusalCase::SmallLibraryNotLoaded},
};

class ExportRefusalTest : public ExportTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(ExportRefusalTest, RefusesWithoutADialog) {
    switch (GetParam().state) {
        case RefusalCase::NothingLoaded:
            break;
        case RefusalCase::PrintPartnerLoaded:
            LoadThroughCommand(WritePartnerLibrary(directory_.path(), "PARTNER",
                                                   {MakePartnerPicture("SHIP", 4, 2, 1)}));
            ASSERT_EQ(gLibrary.loaded, 1);
            break;
        case RefusalCase::SmallLibraryNotLoaded:
            ASSERT_EQ(OpenPictureLibrary(WriteAnimalsLibrary(directory_.path()).dataPath.c_str()),
                      0);
            ASSERT_EQ(gLibrary.loaded, 0);
            break;
    }
    const size_t requests = SimOpenFileRequests().size();
    const std::vector<SimMessageBox> boxes = Export(directory_.File("SHEET"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind(kRefusalStart, 0), 0u) << boxes[0].text;
    EXPECT_EQ(boxes[0].flags, MB_ICONHAND);
    EXPECT_EQ(boxes[0].owner, window_);
    EXPECT_EQ(SimOpenFileRequests().size(), requests);
    EXPECT_FALSE(directory_.Has("SHEET.BMP"));
}

INSTANTIATE_TEST_SUITE_P(States, ExportRefusalTest, testing::ValuesIn(kRefusalCases),
                         ParamName());

class ExportCommandTest : public ExportTest {
protected:
    void LoadAnimals(LibraryFormat format = OldPrintShop) {
        library_ = WriteAnimalsLibrary(directory_.path(), format);
        LoadThroughCommand(library_.dataPath);
        ASSERT_EQ(gLibrary.loaded, 1);
    }
    Bytes AnimalsTitleBand() const {
        return ExpectedTitleBand(font_, SheetCreditLine(), library_.dataPath, library_.namesPath);
    }

    SmallLibraryPaths library_;
};

TEST_F(ExportCommandTest, OffersTheDataFileNameWithBmpAndCancelDoesNothing) {
    LoadAnimals(NewPrintShop);
    const size_t requests = SimOpenFileRequests().size();
    EXPECT_TRUE(Export(std::nullopt).empty());
    ASSERT_EQ(SimOpenFileRequests().size(), requests + 1);
    const OpenFileRequest& request = SimOpenFileRequests().back();
    EXPECT_EQ(request.owner, window_);
    EXPECT_EQ(request.title, "Select/Enter Filename");
    EXPECT_EQ(request.filters, (std::vector<std::pair<std::string, std::string>>{
                                   {"BMP Files(*.BMP)", "*.BMP"}}));
    EXPECT_EQ(request.proposedName, "ANIMALS.BMP");
    EXPECT_EQ(directory_.List(), (std::vector<std::string>{"ANIMALS.PNM", "ANIMALS.POG"}));
}

struct PathCase {
    const char* name;
    const char* chosen;  // under the test's directory, in which ART and MY.DIR exist
    const char* written;
};

const PathCase kPathCases[] = {
    {"no_extension", "ART\\SHEET", "ART/SHEET.BMP"},
    {"other_extension", "ART\\SHEET.TXT", "ART/SHEET.BMP"},
    {"dot_in_a_directory", "MY.DIR\\SHEET", "MY.DIR/SHEET.BMP"},
    {"bmp_already", "MY.DIR\\SHEET.BMP", "MY.DIR/SHEET.BMP"},
};

class OutputPathTest : public ExportCommandTest, public testing::WithParamInterface<PathCase> {};

TEST_P(OutputPathTest, IsTheChosenPathsBaseWithBmp) {
    LoadAnimals();
    directory_.MakeDirectory("ART");
    directory_.MakeDirectory("MY.DIR");
    const std::string chosen = directory_.path() + "\\" + GetParam().chosen;
    const std::string output = chosen.substr(0, chosen.rfind('\\')) + "\\SHEET.BMP";
    ExpectOnlyMessage(Export(chosen), Saved(output), MB_ICONINFORMATION);
    const Bytes file = ReadFileBytes(directory_.File(GetParam().written));
    EXPECT_EQ(file.size(), 19070u);
    EXPECT_EQ(BandOf(SheetRowsOf(file), 0), AnimalsTitleBand());
}

INSTANTIATE_TEST_SUITE_P(Choices, OutputPathTest, testing::ValuesIn(kPathCases), ParamName());

TEST_F(ExportCommandTest, RefusesAnOutputPathThatDoesNotFit) {
    LoadAnimals();
    const std::string chosen =
        directory_.path() + "/" + std::string(kPathCapacity - 2 - directory_.path().size(), 's');
    ASSERT_EQ(chosen.size(), kPathCapacity - 1);
    ExpectOnlyMessage(Export(chosen), "Error! The path " + chosen + " is too long.",
                      MB_ICONHAND);
    EXPECT_EQ(directory_.List(), (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM"}));
}

TEST_F(ExportCommandTest, AsksBeforeReplacingAndNoLeavesTheFileAlone) {
    LoadAnimals();
    directory_.Write("SHEET.BMP", kEarlierSheet);
    SimAnswerMessageBox(IDNO);
    const std::vector<SimMessageBox> boxes = Export(directory_.File("sheet.txt"));
    ExpectOnlyMessage(boxes, "File Already Exists.\nOverWrite?", MB_ICONQUESTION | MB_YESNO);
    EXPECT_EQ(directory_.Read("SHEET.BMP"), kEarlierSheet);
    EXPECT_EQ(directory_.List(),
              (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM", "SHEET.BMP"}));
}

TEST_F(ExportCommandTest, YesReplacesTheFileUnderItsStoredName) {
    LoadAnimals();
    directory_.Write("Sheet.bmp", kEarlierSheet);
    SimAnswerMessageBox(IDYES);
    const std::vector<SimMessageBox> boxes = Export(directory_.File("SHEET"));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, Saved(directory_.File("SHEET.BMP")));
    EXPECT_EQ(directory_.List(),
              (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM", "Sheet.bmp"}));
    EXPECT_EQ(ReadFileBytes(directory_.File("Sheet.bmp")).size(), 19070u);
}

// A sheet name that is a link, answered Yes: only a BMP file at its end is replaced, never
// the open library's own files or another file.
struct LinkedSheetCase {
    const char* name;
    const char* linkTo;  // beside the library
    const char* reason;  // the line after "Unable to save file"; null when saved
};

const LinkedSheetCase kLinkedSheetCases[] = {
    {"the_open_librarys_picture_data", "ANIMALS.DAT",
     "\nIt is a library file; a sheet never replaces one."},
    {"the_open_librarys_names", "ANIMALS.NAM",
     "\nIt is a library file; a sheet never replaces one."},
    {"a_text_file", "NOTES.TXT", "\nIt is not a BMP file; a sheet replaces only a BMP file."},
    {"a_file_beginning_with_b", "B.BMP",
     "\nIt is not a BMP file; a sheet replaces only a BMP file."},
    {"an_earlier_sheet", "EARLIER.BMP", nullptr},
};

class LinkedSheetTest : public ExportCommandTest,
                        public testing::WithParamInterface<LinkedSheetCase> {};

TEST_P(LinkedSheetTest, YesReplacesOnlyABmpFileAtTheEndOfTheLink) {
    const LinkedSheetCase& c = GetParam();
    LoadAnimals();
    directory_.Write("NOTES.TXT", "notes of the user's own, not a bitmap");
    directory_.Write("B.BMP", "B" + std::string(40, 'x'));
    directory_.Write("EARLIER.BMP", kEarlierSheet);
    const std::string target = c.linkTo;
    const Bytes before = ReadFileBytes(directory_.File(target));
    const Bytes data = ReadFileBytes(library_.dataPath);
    const Bytes names = ReadFileBytes(library_.namesPath);
    ASSERT_EQ(symlink(c.linkTo, directory_.File("SHEET.BMP").c_str()), 0);

    SimAnswerMessageBox(IDYES);
    const std::vector<SimMessageBox> boxes = Export(directory_.File("SHEET"));
    ASSERT_EQ(boxes.size(), 2u);
    const std::string sheet = directory_.File("SHEET.BMP");
    if (c.reason == nullptr) {
        EXPECT_EQ(boxes[1].text, Saved(sheet));
        EXPECT_EQ(ReadFileBytes(directory_.File(target)).size(), 19070u);
    } else {
        EXPECT_EQ(boxes[1].text, NotSaved(sheet) + c.reason);
        EXPECT_EQ(boxes[1].flags, static_cast<UINT>(MB_ICONHAND));
        EXPECT_EQ(ReadFileBytes(directory_.File(target)), before);
    }
    if (target != "ANIMALS.DAT" && target != "ANIMALS.NAM") {
        EXPECT_EQ(ReadFileBytes(library_.dataPath), data);
        EXPECT_EQ(ReadFileBytes(library_.namesPath), names);
    }
    struct stat link {};
    EXPECT_EQ(lstat(sheet.c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(directory_.List(),
              (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM", "B.BMP", "EARLIER.BMP",
                                        "NOTES.TXT", "SHEET.BMP"}));
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedSheetTest, testing::ValuesIn(kLinkedSheetCases),
                         ParamName());

TEST_F(ExportCommandTest, LeavesTheLibraryAndThePictureOnShowAsTheyWere) {
    LoadAnimals(OldPrintMaster);
    ShowNextPicture();
    SimRunUntilIdle();
    const LibraryState before = gLibrary;
    const int32_t position = DosSeek(gLibrary.dataFile, 0, kSeekCur);
    const Bytes raw(gRawPicture, gRawPicture + 572);
    SimTakeCallLog();

    ExpectOnlyMessage(Export(directory_.File("SHEET")), Saved(directory_.File("SHEET.BMP")),
                      MB_ICONINFORMATION);
    EXPECT_EQ(gLibrary.loaded, before.loaded);
    EXPECT_EQ(gLibrary.currentIndex, before.currentIndex);
    EXPECT_EQ(gLibrary.nextIndex, before.nextIndex);
    EXPECT_EQ(gLibrary.dataFile, before.dataFile);
    EXPECT_EQ(DosSeek(gLibrary.dataFile, 0, kSeekCur), position);
    EXPECT_EQ(Bytes(gRawPicture, gRawPicture + 572), raw);
    EXPECT_EQ(CountCalls(SimTakeCallLog(), "InvalidateRect"), 0u);
}

TEST_F(ExportCommandTest, ReadsEachPictureThroughTheWorkBuffer) {
    LoadAnimals(OldPrintMaster);
    std::fill(gWorkBuffer, gWorkBuffer + kWorkBufferSize, 0x5A);
    Export(directory_.File("SHEET"));
    // The last picture read, without the framing read around it.
    EXPECT_EQ(Bytes(gWorkBuffer, gWorkBuffer + 572), ThreePatternedPictures()[2]);
}

TEST_F(ExportCommandTest, TakesTheSheetHeaderFromTheExportHeaderTemplate) {
    LoadAnimals();
    const Bytes startUp(gExportHeaderTemplate, gExportHeaderTemplate + kBitmapHeaderSize);
    // A field the sheet copies, set to a value the start-up never gives it.
    WriteLe32(gExportHeaderTemplate + bitmap_header::kXPelsPerMeter, 2835);
    Bytes expected(gExportHeaderTemplate, gExportHeaderTemplate + kBitmapHeaderSize);
    WriteLe32(&expected[bitmap_header::kWidth], 1056);
    WriteLe32(&expected[bitmap_header::kHeight], 144);
    WriteLe32(&expected[bitmap_header::kSizeImage], 132 * 144);

    Export(directory_.File("SHEET"));
    std::copy(startUp.begin(), startUp.end(), gExportHeaderTemplate);
    const Bytes file = ReadFileBytes(directory_.File("SHEET.BMP"));
    ASSERT_EQ(file.size(), 19070u);
    EXPECT_EQ(Bytes(file.begin() + 14, file.begin() + 62), expected);
}

TEST_F(ExportCommandTest, ASecondExportWritesTheSameSheetAndLeavesTheTemplateAlone) {
    LoadAnimals();
    const Bytes startUp(gExportHeaderTemplate, gExportHeaderTemplate + kBitmapHeaderSize);
    Export(directory_.File("FIRST"));
    Export(directory_.File("SECOND"));
    const Bytes first = ReadFileBytes(directory_.File("FIRST.BMP"));
    EXPECT_EQ(first.size(), 19070u);
    EXPECT_EQ(ReadFileBytes(directory_.File("SECOND.BMP")), first);
    // The sheet's geometry went only into the header written to the file.
    EXPECT_EQ(Bytes(gExportHeaderTemplate, gExportHeaderTemplate + kBitmapHeaderSize), startUp);
}

TEST_F(ExportCommandTest, ReportsASheetThatCouldNotBeWritten) {
    LoadAnimals();
    // No such directory, then no font to draw with.
    const std::string missing = directory_.File("NO\\SHEET");
    ExpectOnlyMessage(Export(missing), NotSaved(missing + ".BMP"), MB_ICONHAND);
    gFontData = nullptr;
    ExpectOnlyMessage(Export(directory_.File("SHEET")), NotSaved(directory_.File("SHEET.BMP")),
                      MB_ICONHAND);
    EXPECT_EQ(directory_.List(), (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM"}));
}

// Another program's append to the library on show, killed, is settled before the sheet reads
// the files: half a picture is undone and the message says so after the sheet's success; a
// running append's remains are not drawn, and the message says why.
TEST_F(ExportCommandTest, SettlesAnotherProgramsKilledAppendFirstAndSaysSo) {
    LoadAnimals();
    const Bytes data = ReadFileBytes(library_.dataPath);
    LeaveKilledAppend(library_.dataPath, library_.namesPath, KilledAt::Pictures);
    ExpectOnlyMessage(Export(directory_.File("SHEET")),
                      Saved(directory_.File("SHEET.BMP")) +
                          "\nFirst, an interrupted append of 1 picture was undone: the library "
                          "is as before it.",
                      MB_ICONINFORMATION);
    EXPECT_EQ(ReadFileBytes(library_.dataPath), data);
    DosStream* running =
        LeaveKilledAppend(library_.dataPath, library_.namesPath, KilledAt::Pictures, true);
    ASSERT_NE(running, nullptr);
    ExpectOnlyMessage(Export(directory_.File("OTHER")),
                      NotSaved(directory_.File("OTHER.BMP")) +
                          "\nAnother program is appending to this library; try again when it "
                          "ends.",
                      MB_ICONHAND);
    StreamClose(running);
    EXPECT_FALSE(directory_.Has("OTHER.BMP"));
}

// A sheet that failed and whose unfinished file could not be removed either: the message
// names that file, which is all that is left beside the earlier one. Only a file system
// without unnamed files gives the new file a name before it is complete.
TEST_F(ExportCommandTest, NamesAnUnfinishedSheetThatCouldNotBeRemoved) {
    LoadAnimals();
    directory_.Write("SHEET.BMP", kEarlierSheet);
    ClearFileFaults();
    InjectNoUnnamedFiles();
    InjectFileFault(FileOp::Write, 1, FaultKind::Fail);
    InjectFileFault(FileOp::Remove, 1, FaultKind::Fail);
    const std::vector<SimMessageBox> boxes = Export(directory_.File("SHEET"));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, NotSaved(directory_.File("SHEET.BMP")) +
                                 "\nThe unfinished file " + directory_.File("SHEET.$00") +
                                 " could not be removed.");
    EXPECT_EQ(directory_.Read("SHEET.BMP"), kEarlierSheet);
    EXPECT_TRUE(directory_.Has("SHEET.$00"));
}

// Every file operation of an export failing in turn: the message says what happened, and
// unless the sheet was written whole the earlier file of that name is as it was and no
// partial file is left beside it.
constexpr const char* kNotDurable = "\nThe new sheet is in place, but a power cut may undo it.";

TEST_F(ExportCommandTest, EveryFailingFileOperationLeavesTheEarlierFileAsItWas) {
    struct Kind {
        FileOp op;
        const char* name;
    };
    const Kind kinds[] = {{FileOp::Open, "open"}, {FileOp::Read, "read"},
                          {FileOp::Write, "write"}, {FileOp::Seek, "seek"},
                          {FileOp::Sync, "sync"}, {FileOp::Close, "close"},
                          {FileOp::Replace, "replace"}};
    // 13 pictures in .SHP: two bands, the second part filled, and framing to read past.
    std::vector<Bytes> pictures;
    std::vector<std::string> names;
    for (int i = 0; i < 13; ++i) {
        pictures.push_back(PatternedSmallPicture(static_cast<uint8_t>(i + 1)));
        names.push_back("N" + std::to_string(i));
    }
    library_ = WriteSmallLibrary(directory_.path(), "LIB", OldPrintMaster, pictures, names);
    LoadThroughCommand(library_.dataPath);
    const std::string sheet = directory_.File("SHEET.BMP");

    ClearFileFaults();
    ExpectOnlyMessage(Export(sheet), Saved(sheet), MB_ICONINFORMATION);
    const Bytes good = ReadFileBytes(sheet);
    ASSERT_EQ(good.size(), 28574u);
    const std::vector<std::string> files = directory_.List();
    std::vector<int> calls;
    for (const Kind& kind : kinds) calls.push_back(FileOpCount(kind.op));

    for (size_t k = 0; k < std::size(kinds); ++k) {
        const Kind& kind = kinds[k];
        EXPECT_GT(calls[k], 0) << kind.name;
        for (int nth = 1; nth <= calls[k]; ++nth) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(nth));
            directory_.Write("SHEET.BMP", kEarlierSheet);
            ClearFileFaults();
            InjectFileFault(kind.op, nth, FaultKind::Fail);
            const std::vector<SimMessageBox> boxes = Export(sheet);
            ASSERT_EQ(boxes.size(), 2u);  // the overwrite question, then the outcome
            EXPECT_EQ(directory_.List(), files);
            if (boxes[1].text == Saved(sheet)) {
                EXPECT_EQ(ReadFileBytes(sheet), good);
                // Only a close may fail unnoticed: of a file that was read, or of the
                // sheet once it is synced and in place.
                EXPECT_EQ(kind.op, FileOp::Close);
            } else if (boxes[1].text == Saved(sheet) + kNotDurable) {
                // Only the folder's sync comes after the sheet took its place: saved, with
                // a note.
                EXPECT_EQ(kind.op, FileOp::Sync);
                EXPECT_EQ(boxes[1].flags, static_cast<UINT>(MB_ICONINFORMATION));
                EXPECT_EQ(ReadFileBytes(sheet), good);
            } else {
                EXPECT_EQ(boxes[1].text, NotSaved(sheet));
                EXPECT_EQ(directory_.Read("SHEET.BMP"), kEarlierSheet);
            }
        }
    }
    // A read that the host cuts short is carried on; a write cut short is a failure.
    struct Shortened {
        FileOp op;
        bool written;
    };
    for (const Shortened shortened : {Shortened{FileOp::Read, true}, {FileOp::Write, false}}) {
        directory_.Write("SHEET.BMP", kEarlierSheet);
        ClearFileFaults();
        InjectFileFault(shortened.op, 2, FaultKind::Shorten);
        const std::vector<SimMessageBox> boxes = Export(sheet);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].text, shortened.written ? Saved(sheet) : NotSaved(sheet));
        if (shortened.written) {
            EXPECT_EQ(ReadFileBytes(sheet), good);
        } else {
            EXPECT_EQ(directory_.Read("SHEET.BMP"), kEarlierSheet);
        }
        EXPECT_EQ(directory_.List(), files);
    }
}

// The whole program, from start-up: F10 reaches the command, which refuses without a library.
class ExportKeyTest : public testing::Test {
protected:
    void SetUp() override { SimReset(); }
    void TearDown() override { SimReset(); }
};

TEST_F(ExportKeyTest, F10RunsTheCommand) {
    SimPressKey(VK_F10);
    SimPressKey(VK_ESCAPE);
    ASSERT_EQ(RunProgram(), 0);
    ASSERT_EQ(SimMessageBoxes().size(), 1u);
    EXPECT_EQ(SimMessageBoxes()[0].text.rfind(kRefusalStart, 0), 0u);
    EXPECT_TRUE(SimOpenFileRequests().empty());
}

}  // namespace
