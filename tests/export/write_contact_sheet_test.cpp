// Writing a contact sheet without a window: the file's size and headers, the title band,
// every picture in its cell with its name as stored, and what short or odd library files
// give. Sheets are read back top row first and compared with the layout in image rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/program.h"
#include "core/append_pictures.h"
#include "core/interrupted_append.h"
#include "core/sheet_bands.h"
#include "core/write_contact_sheet.h"
#include "platform/byte_layout.h"
#include "platform/file_faults.h"
#include "tests/support/contact_sheets.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"
#include "tests/support/sheet_buffers.h"

namespace {

// Holds what a sheet test shares: a temporary directory for the library and the sheet, the drawing
// buffers and the font. A test writes its library files first, calls Write, then reads bands back
// through Sheet and compares them with bands built by the support helpers.
class WriteContactSheetTest : public testing::Test {
protected:
    void SetUp() override {
        font_ = PatternedFont();
        // The buffers take a bare pointer into font_, so font_ must keep its storage for as long
        // as a sheet may be drawn. Resizing or reassigning it after this line could leave the
        // pointer dangling.
        buffers_.font = font_.data();
    }

    // The library description borrows the path strings through c_str, so paths has to outlive the
    // call. The picture count is passed separately from the files, which lets tests ask for more
    // or fewer pictures than the files hold.
    SheetResult Write(LibraryFormat format, uint16_t pictureCount, const SmallLibraryPaths& paths) {
        const SheetLibrary library{format, pictureCount, paths.dataPath.c_str(),
                                   paths.namesPath.c_str()};
        return WriteContactSheet(library, buffers_.Buffers(), SheetPath().c_str());
    }
    std::string SheetPath() const { return directory_.File("SHEET.BMP"); }
    // Reads the file from disk again on each call, so a test that looks at many bands keeps the
    // result in a local instead of calling this once per band.
    SheetRows Sheet() const { return SheetRowsOf(ReadFileBytes(SheetPath())); }

    Bytes font_;
    TempDirectory directory_;
    OwnSheetBuffers buffers_;
};

// Pictures told apart by their seeds, named P0, P1, ...
std::vector<Bytes> Pictures(size_t count) {
    std::vector<Bytes> pictures;
    // Seeds run from 1 and are cut to eight bits. The 250 pictures of the largest sheet get seeds
    // 1 to 250, all different; from 257 pictures on, seeds would repeat and a swapped pair could
    // go unnoticed.
    for (size_t i = 0; i < count; ++i) pictures.push_back(PatternedSmallPicture(uint8_t(i + 1)));
    return pictures;
}
std::vector<std::string> Names(size_t count) {
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i) names.push_back("P" + std::to_string(i));
    return names;
}
// Pairs pictures with names for one stretch of the library, by index into both lists. There is no
// bounds check, so first + count must not exceed either size: first 8 and count 5 takes entries 8
// to 12 of 13.
std::vector<SheetCell> Cells(const std::vector<Bytes>& pictures,
                             const std::vector<std::string>& names, size_t first, size_t count) {
    std::vector<SheetCell> cells;
    for (size_t i = first; i < first + count; ++i) cells.push_back({pictures[i], names[i]});
    return cells;
}

// The numbers follow from the layout. Height is 72 rows for the title plus 72 for each started
// group of eight pictures, and the file is 62 header bytes plus 132 bytes a row. For 13 pictures
// that is 72 * 3 = 216 rows and 62 + 132 * 216 = 28574 bytes.
struct SizeCase {
    const char* name;
    uint16_t pictures;
    uint32_t height;
    uint32_t fileSize;
};

const SizeCase kSizeCases[] = {
    {"none", 0, 72, 9566},
    {"one_band", 8, 144, 19070},
    {"part_filled_band", 13, 216, 28574},
    // Larger than the pieces the file is written in, bands crossing from one to the next.
    {"many_bands", 250, 2376, 313694},
};

class SheetSizeTest : public WriteContactSheetTest,
                      public testing::WithParamInterface<SizeCase> {};

TEST_P(SheetSizeTest, HasOneTitleBandAndOneBandForEveryEightPictures) {
    const SizeCase& c = GetParam();
    const SmallLibraryPaths paths = WriteSmallLibrary(directory_.path(), "LIB", OldPrintShop,
                                                      Pictures(c.pictures), Names(c.pictures));
    ASSERT_EQ(Write(OldPrintShop, c.pictures, paths), SheetResult::Written);

    const Bytes file = ReadFileBytes(SheetPath());
    // An assertion that stops the test, because the header comparison below copies the first 62
    // bytes and must not run on a shorter file.
    ASSERT_EQ(file.size(), c.fileSize);
    // 62 bytes are the 14-byte file header, the 40-byte info header and two 4-byte palette
    // entries. Fields not set below are expected to be zero, among them the compression field,
    // which means uncompressed rows.
    Bytes header(62, 0);
    header[0] = 'B';
    header[1] = 'M';
    WriteLe32(&header[2], c.fileSize);
    WriteLe32(&header[10], 62);
    WriteLe32(&header[14], 40);
    WriteLe32(&header[18], 1056);
    // A positive height in a bitmap means that the bottom row is stored first, so the title band
    // lies at the end of the file.
    WriteLe32(&header[22], c.height);
    WriteLe16(&header[26], 1);
    WriteLe16(&header[28], 1);
    // 1056 pixels at one bit each are 132 bytes, already a multiple of four, so rows need no
    // padding.
    WriteLe32(&header[34], 132 * c.height);
    WriteLe32(&header[46], 2);
    // Palette entry 0 is white and entry 1 black, so a set bit is a black pixel and a zero byte is
    // eight white ones. The white checks on the bands rest on this.
    WriteLe32(&header[54], 0xFFFFFFFF);  // white, its reserved byte 255 too; then black
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 62), header);

    // Every band was drawn over its reservation: each begins with two white rows.
    const SheetRows sheet = SheetRowsOf(file);
    // Divides the height by the band height to visit the title band too: 216 rows give bands 0, 1
    // and 2.
    for (uint32_t band = 0; band < c.height / 72; ++band) {
        const Bytes rows = BandOf(sheet, band);
        EXPECT_TRUE(std::all_of(rows.begin(), rows.begin() + 2 * 132,
                                [](uint8_t b) { return b == 0; }))
            << "band " << band;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, SheetSizeTest, testing::ValuesIn(kSizeCases), ParamName());

TEST_F(WriteContactSheetTest, TitleBandCarriesTheCreditLineTheFilesAndTwoRules) {
    const SmallLibraryPaths paths = WriteAnimalsLibrary(directory_.path());
    ASSERT_EQ(Write(OldPrintShop, 3, paths), SheetResult::Written);
    EXPECT_EQ(BandOf(Sheet(), 0),
              ExpectedTitleBand(font_, SheetCreditLine(), paths.dataPath, paths.namesPath));
    // 128 characters is the length at which a heading is cut, so a longer credit line would lose
    // its end on the sheet, possibly with the address checked next.
    EXPECT_LE(std::string(SheetCreditLine()).size(), 128u);
    EXPECT_NE(std::string(SheetCreditLine()).find(kMakerWebAddress), std::string::npos);
}

TEST_F(WriteContactSheetTest, CutsAHeadingLongerThanItsRowAtTheRowsEnd) {
    const std::string folder = directory_.path() + "/" + std::string(150, 'd');
    // The folder has to exist before the library is written into it. MakeDirectory takes the name
    // inside the temporary directory, while the library helper takes the full path.
    directory_.MakeDirectory(std::string(150, 'd'));
    const SmallLibraryPaths paths = WriteAnimalsLibrary(folder);
    // Makes sure the cut is really put to the test. The folder name alone has 150 characters, so
    // this holds however short the temporary directory's own path is.
    ASSERT_GT(paths.dataPath.size() + 19, 128u);
    ASSERT_EQ(Write(OldPrintShop, 3, paths), SheetResult::Written);
    const SheetRows sheet = Sheet();
    // An uncut line would run on into the row above its own, over the line drawn before.
    EXPECT_EQ(BandOf(sheet, 0),
              ExpectedTitleBand(font_, SheetCreditLine(), paths.dataPath, paths.namesPath));
}

// Each picture p stands in band 1 + p / 8, cell p % 8, in every format.
class PictureBandTest : public WriteContactSheetTest,
                        public testing::WithParamInterface<SmallFormat> {};

// Thirteen pictures fill band 1 and leave three cells of band 2 empty. Whole bands are compared,
// so a stray mark in an empty cell fails as surely as a misplaced picture.
TEST_P(PictureBandTest, PutsEveryPictureInItsCellWithItsName) {
    const LibraryFormat format = GetParam().format;
    const std::vector<Bytes> pictures = Pictures(13);
    const std::vector<std::string> names = Names(13);
    const SmallLibraryPaths paths =
        WriteSmallLibrary(directory_.path(), "LIB", format, pictures, names);
    ASSERT_EQ(Write(format, 13, paths), SheetResult::Written);
    const SheetRows sheet = Sheet();
    EXPECT_EQ(BandOf(sheet, 1), ExpectedPictureBand(font_, Cells(pictures, names, 0, 8)));
    EXPECT_EQ(BandOf(sheet, 2), ExpectedPictureBand(font_, Cells(pictures, names, 8, 5)));
}

TEST_P(PictureBandTest, PutsEveryPictureOfALargeSheetInItsCell) {
    // Written in several pieces, a band crossing from each piece into the next.
    const LibraryFormat format = GetParam().format;
    constexpr size_t kCount = 250;
    const std::vector<Bytes> pictures = Pictures(kCount);
    const std::vector<std::string> names = Names(kCount);
    const SmallLibraryPaths paths =
        WriteSmallLibrary(directory_.path(), "LIB", format, pictures, names);
    ASSERT_EQ(Write(format, kCount, paths), SheetResult::Written);
    const SheetRows sheet = Sheet();
    // 250 pictures need 32 bands, the last with two pictures, and the title makes 33. Checked
    // before the loop so that no band is looked up beyond the end of the sheet.
    ASSERT_EQ(sheet.height, 72u * 33);
    EXPECT_EQ(BandOf(sheet, 0),
              ExpectedTitleBand(font_, SheetCreditLine(), paths.dataPath, paths.namesPath));
    // Steps through the pictures eight at a time. The last step starts at 248, which is band 1 +
    // 31 = 32, and takes min(8, 2) = 2 cells.
    for (size_t first = 0; first < kCount; first += 8) {
        const auto band = static_cast<uint32_t>(1 + first / 8);
        EXPECT_EQ(BandOf(sheet, band),
                  ExpectedPictureBand(font_, Cells(pictures, names, first,
                                                   std::min<size_t>(8, kCount - first))))
            << "band " << band;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureBandTest,
                         testing::ValuesIn(kSmallFormats), ParamName());

TEST_F(WriteContactSheetTest, PutsAPicturesTopRowAndLeftmostPixelWhereTheCellBegins) {
    // Only the top-left pixel of each picture is black.
    Bytes corner = SmallPicture(0);
    // The highest bit of a byte is its leftmost pixel, so 0x80 in the first byte blackens the
    // top-left pixel alone. A picture drawn upside down or mirrored would put it elsewhere.
    corner[0] = 0x80;
    const SmallLibraryPaths paths = WriteSmallLibrary(
        directory_.path(), "LIB", OldPrintShop, std::vector<Bytes>(13, corner),
        std::vector<std::string>(13, ""));
    ASSERT_EQ(Write(OldPrintShop, 13, paths), SheetResult::Written);
    const SheetRows sheet = Sheet();
    for (uint32_t p = 0; p < 13; ++p) {
        const uint32_t band = 1 + p / 8;
        // Cells are 128 pixels apart and the first picture starts at column 32; pictures start two
        // rows into their band. Picture 12 is in band 2, cell 4, so its corner is at x = 128 * 4 +
        // 32 = 544 and y = 72 * 2 + 2 = 146.
        const uint32_t x = 128 * (p % 8) + 32;
        const uint32_t y = 72 * band + 2;
        EXPECT_TRUE(sheet.Black(x, y)) << "picture " << p;
        // The four neighbours must be white, which catches a picture shifted by one pixel or a
        // pixel drawn twice its size. The names are empty, so no lettering can interfere.
        EXPECT_FALSE(sheet.Black(x - 1, y));
        EXPECT_FALSE(sheet.Black(x + 1, y));
        EXPECT_FALSE(sheet.Black(x, y - 1));
        EXPECT_FALSE(sheet.Black(x, y + 1));
    }
}

// Pairs the raw bytes of a name record with the text expected on the sheet. The two differ when a
// stop character cuts the name.
struct NameCase {
    const char* name;
    Bytes record;
    std::string drawn;
};

// A carriage return, a line feed or a zero byte ends the name, and what follows in the record is
// not drawn. Blanks and bytes above 127 are no stop: padding CAT with 0xE0 gives three letters and
// thirteen drawn characters, although such bytes are negative where char is signed.
const NameCase kNameCases[] = {
    {"trailing_blanks_as_stored", NameRecord("OWL"), "OWL             "},
    {"cut_at_a_carriage_return", NameRecord("FROG\rLEGS"), "FROG"},
    {"cut_at_a_line_feed", NameRecord("FROG\nLEGS", 0), "FROG"},
    {"all_sixteen_characters", NameRecord("ABCDEFGHIJKLMNOP"), "ABCDEFGHIJKLMNOP"},
    {"padding_above_127_drawn", NameRecord("CAT", 0xE0), "CAT" + std::string(13, '\xE0')},
    {"empty_record", NameRecord("", 0), ""},
};

class NameRecordTest : public WriteContactSheetTest,
                       public testing::WithParamInterface<NameCase> {};

TEST_P(NameRecordTest, DrawsTheNameAsStoredUpToItsFirstStopCharacter) {
    const NameCase& c = GetParam();
    const Bytes picture = PatternedSmallPicture(9);
    // Writes the record bytes directly instead of building them from a name, so that the stop
    // characters and padding of each case reach the disk unchanged.
    const SmallLibraryPaths paths = WriteSmallLibraryFiles(
        directory_.path(), "LIB", OldPrintShop, picture, c.record);
    ASSERT_EQ(Write(OldPrintShop, 1, paths), SheetResult::Written);
    EXPECT_EQ(BandOf(Sheet(), 1), ExpectedPictureBand(font_, {{picture, c.drawn}}));
}

INSTANTIATE_TEST_SUITE_P(Records, NameRecordTest, testing::ValuesIn(kNameCases), ParamName());

// Files that hold less than the names file promises: the cells without a whole picture
// stay white (and so does a name that was not reached), and the sheet is still written.
struct ShortFileCase {
    const char* name;
    LibraryFormat format;
    Bytes data;
    Bytes names;
    // The count the sheet is asked for, which sets the number of bands. It may exceed the pictures
    // in the data, the names in the names file, or both.
    uint16_t pictureCount;
    // Expected cells of band 1 from the left, with the cells not listed white. Later bands are
    // expected to be wholly white.
    std::vector<SheetCell> firstBand;
};

std::vector<ShortFileCase> ShortFileCases() {
    const std::vector<Bytes> pictures = Pictures(9);
    const std::vector<std::string> names = Names(9);
    const Bytes nineNames = NamesFileBytes(names);
    const Bytes masterThree =
        DataFileBytes(OldPrintMaster, {pictures[0], pictures[1], pictures[2]});
    // Partial pictures and partial names are treated differently. Data cut at 2 * 572 + 100 = 1244
    // bytes shows two pictures and nothing of the third, while a names file of 16 + 4 bytes still
    // shows the four characters it has, P1NA. A missing name does not keep its picture from being
    // drawn.
    return {
        {"data_with_five_of_nine_pictures", OldPrintShop,
         DataFileBytes(OldPrintShop, Pictures(5)), nineNames, 9, Cells(pictures, names, 0, 5)},
        {"last_picture_cut_short", OldPrintShop,
         Truncated(DataFileBytes(OldPrintShop, Pictures(3)), 2 * 572 + 100), nineNames, 9,
         Cells(pictures, names, 0, 2)},
        {"print_master_without_its_last_trailing_byte", OldPrintMaster,
         Truncated(masterThree, masterThree.size() - 1), nineNames, 9,
         Cells(pictures, names, 0, 2)},
        {"new_print_shop_header_only", NewPrintShop, Bytes(10, kFramingFill), nineNames, 9, {}},
        {"new_print_shop_header_cut_short", NewPrintShop, Bytes(4, kFramingFill), nineNames, 9,
         {}},
        {"names_file_ending_inside_a_record", OldPrintShop,
         DataFileBytes(OldPrintShop, Pictures(2)),
         Concatenated({NameRecord("P0"), Truncated(NameRecord("P1NAME"), 4)}), 2,
         {{pictures[0], "P0"}, {pictures[1], "P1NA"}}},
        {"names_file_ending_before_the_pictures", OldPrintShop,
         DataFileBytes(OldPrintShop, Pictures(3)), NamesFileBytes({"P0"}), 3,
         {{pictures[0], "P0"}, {pictures[1], ""}, {pictures[2], ""}}},
    };
}

class ShortFileTest : public WriteContactSheetTest,
                      public testing::WithParamInterface<ShortFileCase> {};

TEST_P(ShortFileTest, LeavesTheCellsWithoutAWholePictureWhite) {
    const ShortFileCase& c = GetParam();
    const SmallLibraryPaths paths =
        WriteSmallLibraryFiles(directory_.path(), "LIB", c.format, c.data, c.names);
    ASSERT_EQ(Write(c.format, c.pictureCount, paths), SheetResult::Written);
    const SheetRows sheet = Sheet();
    EXPECT_EQ(BandOf(sheet, 1), ExpectedPictureBand(font_, c.firstBand));
    // Runs for the cases that ask for nine pictures, whose sheets have a second picture band. With
    // two or three pictures the sheet ends at row 144 and the loop does nothing.
    for (uint32_t band = 2; band * 72 < sheet.height; ++band) {
        EXPECT_EQ(BandOf(sheet, band), ExpectedPictureBand(font_, {})) << "band " << band;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ShortFileTest, testing::ValuesIn(ShortFileCases()),
                         ParamName());

TEST_F(WriteContactSheetTest, FillsTheLastBandFromFurtherRecordsOfTheDataFile) {
    // Nine names but eleven pictures: the second band shows pictures 9 and 10 too, unnamed.
    const std::vector<Bytes> pictures = Pictures(11);
    const SmallLibraryPaths paths = WriteSmallLibraryFiles(
        directory_.path(), "LIB", OldPrintShop, DataFileBytes(OldPrintShop, pictures),
        NamesFileBytes(Names(9)));
    // The count of nine decides that there are two picture bands, not where drawing stops. Indexes
    // 8, 9 and 10 land in cells 0, 1 and 2 of the second band, and its other five cells stay
    // white.
    ASSERT_EQ(Write(OldPrintShop, 9, paths), SheetResult::Written);
    EXPECT_EQ(BandOf(Sheet(), 2),
              ExpectedPictureBand(font_, {{pictures[8], "P8"}, {pictures[9], ""},
                                          {pictures[10], ""}}));
}

TEST_F(WriteContactSheetTest, RefusesWhatItCannotDrawWithoutTouchingTheOutput) {
    const SmallLibraryPaths paths = WriteAnimalsLibrary(directory_.path());
    directory_.Write("SHEET.BMP", "earlier");
    // The refused format is tried while the font is present, and the missing font with an accepted
    // format, so each result has a single possible cause. The earlier file is compared after both
    // attempts.
    EXPECT_EQ(Write(PrintPartner, 3, paths), SheetResult::NotSmallPictures);
    buffers_.font = nullptr;
    EXPECT_EQ(Write(OldPrintShop, 3, paths), SheetResult::NoFont);
    EXPECT_EQ(directory_.Read("SHEET.BMP"), "earlier");
}

TEST_F(WriteContactSheetTest, ReportsWhichFileCouldNotBeOpened) {
    const SmallLibraryPaths paths = WriteAnimalsLibrary(directory_.path());
    const SmallLibraryPaths noNames{paths.dataPath, directory_.File("NONE.NAM")};
    const SmallLibraryPaths noData{directory_.File("NONE.DAT"), paths.namesPath};
    EXPECT_EQ(Write(OldPrintShop, 3, noNames), SheetResult::NamesNotOpened);
    EXPECT_EQ(Write(OldPrintShop, 3, noData), SheetResult::DataNotOpened);
    const SheetLibrary library{OldPrintShop, 3, paths.dataPath.c_str(), paths.namesPath.c_str()};
    EXPECT_EQ(WriteContactSheet(library, buffers_.Buffers(),
                                directory_.File("MISSING/SHEET.BMP").c_str()),
              SheetResult::OutputNotCreated);
    // Besides the missing sheet, this shows that failed opens created no empty NONE files and that
    // no temporary file was left behind.
    EXPECT_EQ(directory_.List(), (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM"}));
}

TEST_F(WriteContactSheetTest, ReplacesAnEarlierFileInItsStoredLetterCase) {
    const SmallLibraryPaths paths = WriteAnimalsLibrary(directory_.path());
    // The sheet is requested as SHEET.BMP while the directory holds sheet.bmp. On a case-sensitive
    // disk a plain create would leave two files, which the directory listing below would show.
    directory_.Write("sheet.bmp", "BM an earlier sheet, long enough to be one");
    const SheetLibrary library{OldPrintShop, 3, paths.dataPath.c_str(), paths.namesPath.c_str()};
    ASSERT_EQ(WriteContactSheet(library, buffers_.Buffers(), SheetPath().c_str()),
              SheetResult::Written);
    EXPECT_EQ(directory_.List(),
              (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM", "sheet.bmp"}));
    // Three pictures make one title band and one picture band: 62 + 132 * 144 = 19070 bytes, so
    // the short earlier content was replaced.
    EXPECT_EQ(ReadFileBytes(directory_.File("sheet.bmp")).size(), 19070u);
}

// The new file of a sheet that failed is named to the caller only when it could not be
// removed.
TEST_F(WriteContactSheetTest, NamesTheNewFileOnlyWhenItCouldNotBeRemoved) {
    const SmallLibraryPaths paths = WriteAnimalsLibrary(directory_.path());
    const SheetLibrary library{OldPrintShop, 3, paths.dataPath.c_str(), paths.namesPath.c_str()};
    SheetDetails details;
    // Old text in the details must be cleared by the call: the first round expects an empty path
    // although the failure itself is the same.
    std::snprintf(details.unremovedPath, sizeof details.unremovedPath, "stale");
    // The round that leaves a file behind comes last, so the first one starts in a directory
    // without SHEET.$00.
    for (const bool removeFails : {false, true}) {
        ClearFileFaults();
        InjectNoUnnamedFiles();  // where the new file has a name before it is complete
        InjectFileFault(FileOp::Write, 1, FaultKind::Fail);
        if (removeFails) InjectFileFault(FileOp::Remove, 1, FaultKind::Fail);
        EXPECT_EQ(
            WriteContactSheet(library, buffers_.Buffers(), SheetPath().c_str(), &details),
            SheetResult::WriteFailed);
        EXPECT_EQ(std::string(details.unremovedPath),
                  removeFails ? directory_.File("SHEET.$00") : "");
        EXPECT_EQ(directory_.Has("SHEET.$00"), removeFails);
    }
    // Faults are shared by the whole program, so any left over would strike the file calls of a
    // later test.
    ClearFileFaults();
}

// An append killed at each of its file calls in turn, then drawn: the sheet settles the
// remains before it locks the pair and draws the library as before the append or as after it,
// each picture once in its cell with its own name, and says what the settle did.
TEST_F(WriteContactSheetTest, AKilledAppendIsSettledBeforeTheSheetReads) {
    const std::vector<Bytes> pictures = Pictures(5);
    const std::vector<std::string> names = Names(5);
    const std::vector<Bytes> firstThree(pictures.begin(), pictures.begin() + 3);
    const std::vector<std::string> firstNames(names.begin(), names.begin() + 3);
    const Bytes added = Concatenated({pictures[3], pictures[4]});
    const Bytes addedNames = NamesFileBytes({names[3], names[4]});
    SmallLibraryPaths paths;
    // Puts the library back to three pictures. Faults are cleared first, because the kill armed in
    // the previous round must not reach the files written here.
    const auto fresh = [&] {
        ClearFileFaults();
        paths = WriteSmallLibrary(directory_.path(), "LIB", OldPrintShop, firstThree, firstNames);
    };
    // Drops the result of the append, since the files it leaves are what the test examines. It
    // uses the paths set by fresh, so fresh has to run first.
    const auto append = [&] {
        AppendPictures(paths.dataPath.c_str(), paths.namesPath.c_str(), added.data(),
                       addedNames.data(), 2);
    };
    fresh();
    append();
    // A complete append without a kill gives the number of file calls, and with it the last point
    // at which the loop can kill one.
    const int calls = FileCallCount();
    ASSERT_GT(calls, 3);
    for (int crashAt = 1; crashAt <= calls; ++crashAt) {
        SCOPED_TRACE("killed at file call " + std::to_string(crashAt));
        fresh();
        // Built anew in each round after fresh, which assigns paths again and may move the strings
        // that these pointers refer to.
        const SheetLibrary library{OldPrintShop, kCountTheNamesFile, paths.dataPath.c_str(),
                                   paths.namesPath.c_str()};
        InjectFileCrash(crashAt);
        append();
        // Ends the simulated death of the program. Without it the sheet below would run with its
        // file calls still cut off.
        ClearFileFaults();
        // Asked before the sheet is written, because settling removes the record. A kill before
        // the record was made, or after it was removed, leaves nothing to settle, and the sheet
        // must then report None.
        const bool recordStands = InterruptedAppendStands(paths.dataPath.c_str(), nullptr, 0);
        SheetDetails details;
        ASSERT_EQ(WriteContactSheet(library, buffers_.Buffers(), SheetPath().c_str(), &details),
                  SheetResult::Written);
        EXPECT_EQ(details.appendSettle != AppendSettle::None, recordStands);
        EXPECT_TRUE(PairWholeAfter(details.appendSettle));
        const size_t shown = details.pictureCount;
        // Three is the library before the append and five the one after it; four would be an
        // append half done. It stops the test because shown is used below to index lists of five.
        ASSERT_TRUE(shown == 3 || shown == 5) << shown;
        EXPECT_EQ(details.recordCount, shown);
        EXPECT_EQ(BandOf(Sheet(), 1), ExpectedPictureBand(font_, Cells(pictures, names, 0, shown)));
        // The exact listing shows that settling also removed the append's record and that the
        // sheet left no temporary file.
        EXPECT_EQ(directory_.List(),
                  (std::vector<std::string>{"LIB.DAT", "LIB.NAM", "SHEET.BMP"}));
    }
}

// Remains that a running append holds are not drawn: no sheet is written, and the details
// say why.
TEST_F(WriteContactSheetTest, RemainsARunningAppendHoldsAreNotDrawn) {
    const SmallLibraryPaths paths =
        WriteSmallLibrary(directory_.path(), "LIB", OldPrintShop, Pictures(2), Names(2));
    // Adds the first 100 bytes of a third picture to the data file, as an append stopped in the
    // middle of writing would leave it.
    WriteFileBytes(paths.dataPath,
                   Concatenated({ReadFileBytes(paths.dataPath), Truncated(Pictures(3)[2], 100)}));
    AppendIntent intent;
    // The record describes one picture being added to two. With 572-byte pictures and 16-byte
    // names, the data goes from 1144 to 1716 bytes and the names from 32 to 48.
    intent.dataBefore = static_cast<int32_t>(2 * kSmallPictureSize);
    intent.namesBefore = static_cast<int32_t>(2 * kNameRecordSize);
    intent.dataAfter = intent.dataBefore + static_cast<int32_t>(kSmallPictureSize);
    intent.namesAfter = intent.namesBefore + static_cast<int32_t>(kNameRecordSize);
    // Identities are taken after the data file was rewritten, so the record describes the files
    // that the sheet will find.
    DosIdentifyFile(paths.dataPath.c_str(), &intent.dataFile);
    DosIdentifyFile(paths.namesPath.c_str(), &intent.namesFile);
    AppendFailure failure;
    // The returned stream stays open across the sheet call, which stands for an append still at
    // work. Closed earlier, the record would look like one left by a dead program and could be
    // settled.
    DosStream* running = WriteAppendIntent(directory_.File("LIB.AP$").c_str(), intent, failure);
    ASSERT_NE(running, nullptr);
    const SheetLibrary library{OldPrintShop, kCountTheNamesFile, paths.dataPath.c_str(),
                               paths.namesPath.c_str()};
    SheetDetails details;
    EXPECT_EQ(WriteContactSheet(library, buffers_.Buffers(), SheetPath().c_str(), &details),
              SheetResult::AppendUnsettled);
    StreamClose(running);
    EXPECT_EQ(details.appendSettle, AppendSettle::Busy);
    EXPECT_FALSE(FileOnDisk(SheetPath()));
}

}  // namespace
