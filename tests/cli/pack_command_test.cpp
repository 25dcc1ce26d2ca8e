// artwheel-pack: PNG images back into a library of each small format. Extract then pack gives
// the same picture records byte for byte and the same names as the window shows them; images of
// any colour type are read by their grey; every refusal comes before anything is written;
// and a write that fails at any point of the append leaves the library as it was.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "cli/command_messages.h"
#include "cli/pack_library.h"
#include "common/picture_records.h"
#include "core/library_formats.h"
#include "core/name_trimming.h"
#include "platform/file_faults.h"
#include "tests/support/command_runs.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"
#include "tests/support/png_images.h"
#include "tests/support/unprivileged_child.h"

namespace {

// The messages checked below call a picture exactly 88 x 52, and these two short names stand for
// that size wherever a test draws an image.
constexpr uint32_t kWidth = kSmallPictureWidth;
constexpr uint32_t kHeight = kSmallPictureHeight;

// One whole line of stderr, newline included. Tests compare the run's full error text with one
// such line or several joined, so an extra message or a changed order fails them too.
std::string Problem(const std::string& file, const std::string& reason) {
    return "artwheel-pack: " + file + ": " + reason + "\n";
}

// The names of a names file as the window shows them: trimmed, up to the first zero byte.
std::vector<std::string> ShownNames(const Bytes& namesFile) {
    // Names are compared in this form rather than as raw bytes, so two files that differ in what
    // trimming removes, or in bytes after the first zero, still count as equal.
    std::vector<std::string> names;
    // A tail shorter than one record is passed over, so the copy below never reads past the end of
    // the file.
    for (size_t at = 0; at + kNameRecordSize <= namesFile.size(); at += kNameRecordSize) {
        // Trimming works in place on a mutable buffer, so it is given a copy of the record; the
        // caller's bytes are const.
        Bytes record(namesFile.begin() + static_cast<long>(at),
                     namesFile.begin() + static_cast<long>(at + kNameRecordSize));
        TrimNameRecord(record.data());
        // A name that fills its whole record has no closing zero byte, so strnlen stops at the
        // record size where a plain C string would run on.
        names.emplace_back(reinterpret_cast<const char*>(record.data()),
                           strnlen(reinterpret_cast<const char*>(record.data()), kNameRecordSize));
    }
    return names;
}

// Ink where (x + 2y) % 5 is 0: a pattern that no row or column repeats plainly.
bool PatternInk(uint32_t x, uint32_t y) { return (x + 2 * y) % 5 == 0; }

// The record expected for an image drawn with PatternInk, built here bit by bit so that the
// packing of the command is checked against separate code. Ink is a set bit.
Bytes PatternRecord() {
    Bytes record(kSmallPictureSize, 0);
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            // The leftmost pixel of a byte is its highest bit. In row 0 the ink at x = 0 and x = 5
            // gives 0x80 | 0x04 = 0x84 in the first byte; in row 1 the ink at x = 3 gives 0x10.
            if (PatternInk(x, y)) record[y * kSmallPictureRowBytes + x / 8] |= 0x80 >> (x % 8);
        }
    }
    return record;
}

// The pictures of a data file, without its framing.
std::vector<Bytes> PictureRecords(LibraryFormat format, const Bytes& data) {
    std::vector<Bytes> pictures;
    // Picture i is taken when the place where picture i + 1 would start is still within the file
    // or exactly at its end. An empty file gives no pictures, and a record cut short at the end is
    // left out.
    for (uint32_t i = 0; PictureRecordOffset(format, i + 1) <= data.size(); ++i) {
        // The pixels start at their own offset, which may differ from that of the record, so bytes
        // that frame a picture stay out of the comparison.
        const auto at = data.begin() + PicturePixelsOffset(format, i);
        pictures.emplace_back(at, at + kSmallPictureSize);
    }
    return pictures;
}

// Three separate folders keep the listings honest: a test can demand the exact contents of the
// library folder, because neither the images nor the scratch folder used to run the command lies
// inside it.
class PackCommandTest : public testing::Test {
protected:
    CommandRun Run(const std::vector<std::string>& args) {
        return RunCommand(ARTWHEEL_PACK_COMMAND, scratch_, args);
    }
    // Paths of the PNG files in a folder under images_, in the order the listing gives them. That
    // order becomes the order of the arguments and so of the pictures in the library. The index
    // file beside the images is not passed on.
    std::vector<std::string> Images(const std::string& folder) const {
        std::vector<std::string> images;
        for (const std::string& name : images_.List(folder)) {
            // The length is tested first because substr with size() - 4 would wrap round for a
            // name shorter than four characters. A file called just ".png" is not taken either.
            if (name.size() > 4 && name.substr(name.size() - 4) == ".png") {
                images.push_back(images_.File(folder + "/" + name));
            }
        }
        return images;
    }

    TempDirectory library_;
    TempDirectory images_;
    TempDirectory scratch_;
};

class PackRoundTripTest : public PackCommandTest,
                          public testing::WithParamInterface<LibraryFormat> {};

TEST_P(PackRoundTripTest, ExtractThenPackGivesTheSameRecordsAndNames) {
    // Names chosen to be awkward as file names or in a CSV index: trailing blanks, bytes above
    // 0x7F, a comma, quotes, a slash and a colon, an empty name, and CAT twice once trimmed. They
    // cannot all come back through file names alone.
    const std::vector<std::string> names = {
        "CAT   ", "d\x82j\x85 vu", "A,B", "SAY \"HI\"", "A/B:C", "", "CAT", "SIXTEEN LETTERS!"};
    std::vector<Bytes> pictures;
    for (size_t i = 0; i < names.size(); ++i) {
        // The seeds 0, 3, 6 up to 21 differ from picture to picture, so that a swapped pair of
        // records would be noticed.
        pictures.push_back(PatternedSmallPicture(static_cast<uint8_t>(i * 3)));
    }
    const SmallLibraryPaths source =
        WriteSmallLibrary(library_.path(), "SOURCE", GetParam(), pictures, names);
    const CommandRun extracted =
        RunCommand(ARTWHEEL_EXTRACT_COMMAND, scratch_, {source.dataPath, images_.File("OUT")});
    ASSERT_EQ(extracted.status, 0) << extracted.err;

    // The library is named without an extension, and the checks below expect COPY.DAT and COPY.NAM
    // whatever format the source had. So for two of the three parameters this is also a change of
    // format.
    std::vector<std::string> args = {library_.File("COPY")};
    for (const std::string& image : Images("OUT")) args.push_back(image);
    const CommandRun packed = Run(args);
    ASSERT_EQ(packed.status, 0) << packed.err;
    EXPECT_EQ(packed.err, "");
    EXPECT_EQ(packed.out, library_.File("COPY.DAT") + ": 8 pictures appended\n");
    // A .DAT file is the bare records one after another, so the joined pictures are the whole
    // file. EXPECT_TRUE with == keeps a failure from printing thousands of bytes.
    EXPECT_TRUE(ReadFileBytes(library_.File("COPY.DAT")) == Concatenated(pictures));
    EXPECT_EQ(ShownNames(ReadFileBytes(library_.File("COPY.NAM"))),
              ShownNames(NamesFileBytes(names)));
}

INSTANTIATE_TEST_SUITE_P(Formats, PackRoundTripTest,
                         testing::Values(OldPrintShop, NewPrintShop, OldPrintMaster));

// Into its own format: a library of each small format extracted and packed back under its
// own extension gives its pictures byte for byte, every framing byte zero, and its names;
// and extracting the new library gives the very same files.
class PackFormatTest : public PackCommandTest,
                       public testing::WithParamInterface<LibraryFormat> {};

TEST_P(PackFormatTest, ExtractThenPackIntoTheSameFormatGivesTheLibraryBack) {
    const LibraryFormat format = GetParam();
    const std::vector<std::string> names = {"CAT", "d\x82j\x85 vu", "", "SIXTEEN LETTERS!"};
    std::vector<Bytes> pictures;
    for (size_t i = 0; i < names.size(); ++i) {
        // The seeds are 1, 6, 11 and 16.
        pictures.push_back(PatternedSmallPicture(static_cast<uint8_t>(i * 5 + 1)));
    }
    const SmallLibraryPaths source =
        WriteSmallLibrary(library_.path(), "SOURCE", format, pictures, names);
    // Extraction is started from the names file here, where the test above gave the data file, so
    // both ways of naming a library are used.
    const CommandRun extracted =
        RunCommand(ARTWHEEL_EXTRACT_COMMAND, scratch_, {source.namesPath, images_.File("OUT")});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    // Given by its names file: the extension names the format either way.
    std::vector<std::string> args = {library_.File(std::string("COPY") + NamesExtension(format))};
    for (const std::string& image : Images("OUT")) args.push_back(image);
    const CommandRun packed = Run(args);
    ASSERT_EQ(packed.status, 0) << packed.err;
    const std::string data = library_.File(std::string("COPY") + DataExtension(format));
    EXPECT_EQ(packed.out, data + ": 4 pictures appended\n");
    // The last argument is the value of the framing bytes, and the source library need not have
    // used the same one. Comparing the whole file therefore checks the framing as well as the
    // pictures.
    EXPECT_TRUE(ReadFileBytes(data) == DataFileBytes(format, pictures, 0));
    EXPECT_EQ(ShownNames(ReadFileBytes(library_.File(std::string("COPY") +
                                                     NamesExtension(format)))),
              ShownNames(NamesFileBytes(names)));
    // Extracting the packed copy once more closes the circle: whatever the image files and their
    // index say must survive the trip.
    const CommandRun again =
        RunCommand(ARTWHEEL_EXTRACT_COMMAND, scratch_, {data, images_.File("AGAIN")});
    ASSERT_EQ(again.status, 0) << again.err;
    // The two listings are compared first, because the loop below walks the files of OUT and would
    // not notice an extra file in AGAIN.
    EXPECT_EQ(images_.List("AGAIN"), images_.List("OUT"));
    for (const std::string& file : images_.List("OUT")) {
        EXPECT_EQ(ReadFileBytes(images_.File("AGAIN/" + file)),
                  ReadFileBytes(images_.File("OUT/" + file)))
            << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PackFormatTest,
                         testing::Values(OldPrintShop, NewPrintShop, OldPrintMaster));

// A .POG or .SHP library is made new only: one that stands, given by either file, is named
// and left exactly as it was.
struct StandingCase {
    const char* name;
    LibraryFormat format;
    bool byNamesFile;
};

class PackStandingTest : public PackCommandTest,
                         public testing::WithParamInterface<StandingCase> {};

TEST_P(PackStandingTest, IsRefusedAndLeftAsItWas) {
    // A plain white image of the right size, so nothing about the image itself can be the cause of
    // the refusal.
    const Bytes white(kWidth * kHeight, 255);
    ASSERT_TRUE(
        WriteSimplePng(images_.File("a.png"), kWidth, kHeight, PNG_FORMAT_GRAY, white.data()));
    const SmallLibraryPaths library = WriteSmallLibrary(
        library_.path(), "LIB", GetParam().format, ThreePatternedPictures(), {"A", "B", "C"});
    // Both files are read before the run, to be compared byte for byte afterwards.
    const Bytes data = ReadFileBytes(library.dataPath);
    const Bytes names = ReadFileBytes(library.namesPath);
    const CommandRun run = Run(
        {GetParam().byNamesFile ? library.namesPath : library.dataPath, images_.File("a.png")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Problem(library.dataPath,
                               "stands already; only an \"Old PrintShop\" library is appended "
                               "to, a .POG or .SHP library is made new only"));
    EXPECT_TRUE(ReadFileBytes(library.dataPath) == data);
    EXPECT_TRUE(ReadFileBytes(library.namesPath) == names);
    // Just the two files of the library: the refused run must not leave a new or temporary file
    // beside them.
    EXPECT_EQ(library_.List().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Formats, PackStandingTest,
                         testing::Values(StandingCase{"pog", NewPrintShop, false},
                                         StandingCase{"pnm", NewPrintShop, true},
                                         StandingCase{"shp", OldPrintMaster, false},
                                         StandingCase{"sdr", OldPrintMaster, true}),
                         ParamName());

// Five images show the same pattern, each in another PNG pixel layout, and must all give the same
// record. The values are picked so that a reader that ignores alpha, reads palette indices as grey
// or takes 16-bit samples wrongly gives a different picture.
TEST_F(PackCommandTest, ReadsEveryColourTypeByItsGreyOverWhite) {
    std::vector<uint8_t> rgba;
    std::vector<uint8_t> greyAlpha;
    std::vector<uint8_t> rgb;
    std::vector<uint16_t> deepGrey;
    std::vector<uint8_t> indexed;
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const bool ink = PatternInk(x, y);
            // Background transparent black in RGBA: transparent counts white.
            rgba.insert(rgba.end(),
                        {0, 0, ink ? uint8_t{40} : uint8_t{0}, ink ? uint8_t{255} : uint8_t{0}});
            // The background is grey 10 but fully transparent, darker than the opaque ink at 100.
            // If alpha were ignored, both would be below half grey and the whole picture would
            // turn to ink.
            greyAlpha.insert(greyAlpha.end(),
                             {ink ? uint8_t{100} : uint8_t{10}, ink ? uint8_t{255} : uint8_t{0}});
            // The ink channels lie between 60 and 120 and the paper channels between 180 and 220.
            // Any weighted average stays inside those ranges, so the result does not hang on the
            // exact weights used for grey.
            rgb.insert(rgb.end(),
                       {ink ? uint8_t{90} : uint8_t{200}, ink ? uint8_t{60} : uint8_t{220},
                        ink ? uint8_t{120} : uint8_t{180}});
            // Sixteen-bit samples, with 1000 near black and 60000 near white on a scale that ends
            // at 65535.
            deepGrey.push_back(ink ? 1000 : 60000);
            // These are palette indices, not greys: 2 is the dark entry and 1 the light one. Read
            // as greys, both would be nearly black.
            indexed.push_back(ink ? 2 : 1);
        }
    }
    // Three entries of three bytes: red, which no pixel uses, then 250 grey for paper and 20 grey
    // for ink.
    const uint8_t colormap[] = {255, 0, 0, 250, 250, 250, 20, 20, 20};
    ASSERT_TRUE(
        WriteSimplePng(images_.File("rgba.png"), kWidth, kHeight, PNG_FORMAT_RGBA, rgba.data()));
    ASSERT_TRUE(
        WriteSimplePng(images_.File("ga.png"), kWidth, kHeight, PNG_FORMAT_GA, greyAlpha.data()));
    ASSERT_TRUE(
        WriteSimplePng(images_.File("rgb.png"), kWidth, kHeight, PNG_FORMAT_RGB, rgb.data()));
    ASSERT_TRUE(WriteSimplePng(images_.File("deep.png"), kWidth, kHeight, PNG_FORMAT_LINEAR_Y,
                               deepGrey.data()));
    ASSERT_TRUE(WriteSimplePng(images_.File("map.png"), kWidth, kHeight, PNG_FORMAT_RGB_COLORMAP,
                               indexed.data(), colormap, 3));
    const std::vector<std::string> files = {"rgba.png", "ga.png", "rgb.png", "deep.png", "map.png"};
    std::vector<std::string> args = {library_.File("COLOURS.DAT")};
    for (const std::string& file : files) args.push_back(images_.File(file));
    const CommandRun run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes data = ReadFileBytes(library_.File("COLOURS.DAT"));
    // The size must be right before the loop cuts the file into records, or the slices would reach
    // past its end.
    ASSERT_EQ(data.size(), files.size() * kSmallPictureSize);
    for (size_t i = 0; i < files.size(); ++i) {
        const Bytes record(data.begin() + static_cast<long>(i * kSmallPictureSize),
                           data.begin() + static_cast<long>((i + 1) * kSmallPictureSize));
        EXPECT_TRUE(record == PatternRecord()) << files[i];
    }
    // There is no index file in this folder, so the names come from the file names without their
    // extension.
    EXPECT_EQ(ShownNames(ReadFileBytes(library_.File("COLOURS.NAM"))),
              (std::vector<std::string>{"rgba", "ga", "rgb", "deep", "map"}));
}

TEST_F(PackCommandTest, TakesNamesFromTheIndexBesideTheImagesElseFromTheirFileNames) {
    const Bytes white(kWidth * kHeight, 255);
    for (const char* file : {"a.png", "b.png", "caf\xC3\xA9 au lait et sucre.png"}) {
        ASSERT_TRUE(
            WriteSimplePng(images_.File(file), kWidth, kHeight, PNG_FORMAT_GRAY, white.data()));
    }
    // The index has a row for a.png alone, so the other two images must fall back on their file
    // names. In the CSV field a doubled quote stands for one quote and the commas inside the
    // quotes are part of the name.
    images_.Write("index.csv",
                  "index,name,file,width,height\r\n0,\"SAY \"\"HI\"\", A,B\",a.png,88,52\r\n");
    const CommandRun run =
        Run({library_.File("NAMES"), images_.File("a.png"), images_.File("b.png"),
             images_.File("caf\xC3\xA9 au lait et sucre.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The é is two bytes in the UTF-8 file name and the single byte 0x82 in the library. The long
    // name is cut to what its record can hold, and the blank after "et" is not shown.
    EXPECT_EQ(ShownNames(ReadFileBytes(library_.File("NAMES.NAM"))),
              (std::vector<std::string>{"SAY \"HI\", A,B", "b", "caf\x82 au lait et"}));
}

// Every library of a folder out with extract --all and back with pack --all, one job or eight:
// each library as itself, records byte for byte, and the same messages in the same order;
// the folder of a .GPH library's pictures is named and skipped.
TEST_F(PackCommandTest, AFolderRunPacksEachFolderOfImagesTheSameWithOneJobOrEight) {
    // The cast makes the formats take turns: by the listing expected below, LIB0 and LIB3 are .DAT
    // libraries, LIB1 and LIB4 .POG, and LIB2 .SHP.
    for (int i = 0; i < 5; ++i) {
        WriteSmallLibrary(library_.path(), "LIB" + std::to_string(i),
                          static_cast<LibraryFormat>(i % 3), ThreePatternedPictures(),
                          {"ONE", "TWO", "THREE"});
    }
    WritePartnerLibrary(library_.path(), "SHIPS", {MakePartnerPicture("SHIP", 4, 2, 1)});
    const CommandRun extracted =
        RunCommand(ARTWHEEL_EXTRACT_COMMAND, scratch_, {"--all", library_.path(), images_.path()});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    // Each run gets an output folder of its own, since a folder run makes new libraries only and a
    // second run into the same folder would be refused.
    TempDirectory one;
    TempDirectory eight;
    const CommandRun runOne = Run({"--all", "--jobs", "1", images_.path(), one.path()});
    const CommandRun runEight = Run({"--all", "-j", "8", images_.path(), eight.path()});
    // Skipping the .GPH folder is reported but does not make the run fail.
    EXPECT_EQ(runOne.status, 0);
    EXPECT_EQ(runOne.err, Problem(images_.File("SHIPS-GPH"),
                                  "skipped: the pictures of an \"Old PrintPartner\" library are "
                                  "not 88 x 52, and none is written"));
    // The messages contain the output folder, which differs between the two runs. Before they are
    // compared, the path of the second folder is replaced by that of the first in copies of both
    // texts.
    std::string errEight = runEight.err;
    std::string outEight = runEight.out;
    for (std::string* text : {&errEight, &outEight}) {
        // The search starts again from the beginning after each replacement and ends when the path
        // is gone. That works because the path put in does not contain the one being looked for.
        for (size_t at; (at = text->find(eight.path())) != std::string::npos;) {
            text->replace(at, eight.path().size(), one.path());
        }
    }
    EXPECT_EQ(errEight, runOne.err);
    EXPECT_EQ(outEight, runOne.out);
    EXPECT_EQ(one.List(), (std::vector<std::string>{"LIB0.DAT", "LIB0.NAM", "LIB1.PNM", "LIB1.POG",
                                                    "LIB2.SDR", "LIB2.SHP", "LIB3.DAT", "LIB3.NAM",
                                                    "LIB4.PNM", "LIB4.POG"}));
    EXPECT_EQ(eight.List(), one.List());
    for (const std::string& file : one.List()) {
        EXPECT_EQ(ReadFileBytes(eight.File(file)), ReadFileBytes(one.File(file))) << file;
    }
    // The checks above show that the two runs agree with each other. These compare one .POG and
    // one .SHP library with the expected bytes, so that both runs being wrong in the same way is
    // caught too.
    EXPECT_TRUE(ReadFileBytes(one.File("LIB1.POG")) ==
                DataFileBytes(NewPrintShop, ThreePatternedPictures(), 0));
    EXPECT_TRUE(ReadFileBytes(one.File("LIB2.SHP")) ==
                DataFileBytes(OldPrintMaster, ThreePatternedPictures(), 0));
}

// The shipped samples as a new user would take them: extract --all, then pack --all of its
// output into another folder, gives each small library back as itself, its pictures byte for
// byte and its names as the window shows them.
TEST_F(PackCommandTest, TheSamplesComeBackAsThemselves) {
    // Extraction is given no output folder below, and the packing run then finds the images under
    // the sample folder itself. Working on a copy keeps that output away from the shipped files.
    for (const auto& entry : std::filesystem::directory_iterator(ARTWHEEL_SAMPLES_DIR)) {
        std::filesystem::copy_file(entry.path(), library_.File(entry.path().filename()));
    }
    const CommandRun extracted = RunCommand(ARTWHEEL_EXTRACT_COMMAND, scratch_,
                                            {"--all", library_.path()});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    // The folder "back" does not exist yet; the run has to make it.
    const CommandRun packed = Run({"--all", library_.path(), images_.File("back")});
    EXPECT_EQ(packed.status, 0) << packed.err;
    EXPECT_EQ(images_.List("back"), (std::vector<std::string>{"DEMO.DAT", "DEMO.NAM", "DEMO.PNM",
                                                              "DEMO.POG", "DEMO.SDR",
                                                              "DEMO.SHP"}));
    // The pictures are compared without their framing, because pack writes framing bytes of zero
    // while a sample may hold others.
    for (const LibraryFormat format : {OldPrintShop, NewPrintShop, OldPrintMaster}) {
        const std::string data = std::string("DEMO") + DataExtension(format);
        const std::string names = std::string("DEMO") + NamesExtension(format);
        EXPECT_EQ(ShownNames(ReadFileBytes(images_.File("back/" + names))),
                  ShownNames(ReadFileBytes(library_.File(names))))
            << names;
        EXPECT_TRUE(PictureRecords(format, ReadFileBytes(images_.File("back/" + data))) ==
                    PictureRecords(format, ReadFileBytes(library_.File(data))))
            << data;
    }
}

// One command line that must be refused, together with the message it must give. The '@' in file
// also tells the test which kind of refusal it is: one about the library stands alone, while one
// about an image is followed by a second line for the library.
struct RefusalCase {
    const char* name;
    const char* library;  // under the library folder
    const char* image;    // under the images folder; made by the test
    const char* file;     // the file the message names, under its folder (library when '@')
    const char* reason;
};

// The first three cases spoil the image and the last three the library. PICLIST is refused for its
// own name, LIB because of a companion file the test adds, and LIB.GPH for its extension: no such
// file is made.
const RefusalCase kRefusals[] = {
    {"wrong_size", "LIB", "tall.png", "tall.png",
     "is 88 x 53 pixels; a picture must be exactly 88 x 52"},
    {"not_a_png", "LIB", "note.png", "note.png", "is not a PNG image (5 bytes)"},
    {"truncated_png", "LIB", "cut.png", "cut.png",
     "is a damaged or cut-short PNG image (60 bytes)"},
    {"bilingual_marker", "PICLIST", "good.png", "@PICLIST.DAT",
     "may be linked to a BILINGUAL support library and is never changed; try working on a copy"},
    {"bilingual_companion", "LIB", "good.png", "@LIB.DAT",
     "may be linked to a BILINGUAL support library and is never changed; try working on a copy"},
    {"printpartner", "LIB.GPH", "good.png", "@LIB.GPH",
     "an \"Old PrintPartner\" library is never written; pack writes .DAT/.NAM, .POG/.PNM and "
     ".SHP/.SDR libraries"},
};

class PackRefusalTest : public PackCommandTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(PackRefusalTest, NamesTheFileAndWritesNothing) {
    const RefusalCase& refusal = GetParam();
    // One row more than a picture needs, so that the same buffer serves both the good image and
    // the one that is 53 rows high.
    const Bytes white(kWidth * (kHeight + 1), 255);
    ASSERT_TRUE(
        WriteSimplePng(images_.File("good.png"), kWidth, kHeight, PNG_FORMAT_GRAY, white.data()));
    ASSERT_TRUE(WriteSimplePng(images_.File("tall.png"), kWidth, kHeight + 1, PNG_FORMAT_GRAY,
                               white.data()));
    images_.Write("note.png", "hello");
    // Sixty bytes keep the eight-byte PNG signature whole, so this file is reported as a damaged
    // PNG, unlike note.png, which has no signature at all.
    WriteFileBytes(images_.File("cut.png"), Truncated(ReadFileBytes(images_.File("good.png")), 60));
    WriteSmallLibrary(library_.path(), "LIB", OldPrintShop, {SmallPicture(7)}, {"ONE"});
    WriteSmallLibrary(library_.path(), "PICLIST", OldPrintShop, {SmallPicture(7)}, {"ONE"});
    // Added for this one case, because beside LIB it would turn the image cases into bilingual
    // refusals as well. Its lower-case name must still be matched to LIB.
    if (std::string(refusal.name) == "bilingual_companion") library_.Write("lib.txe", "lesson");
    // Listed after the companion file is written, so that the file counts as part of what was
    // there before.
    const std::vector<std::string> before = library_.List();
    const Bytes data = ReadFileBytes(library_.File("LIB.DAT"));

    // A good image comes before the one under test. A command that appended pictures as it read
    // them would already have changed the library when it met the bad one.
    const CommandRun run = Run(
        {library_.File(refusal.library), images_.File("good.png"), images_.File(refusal.image)});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    const std::string file =
        refusal.file[0] == '@' ? library_.File(refusal.file + 1) : images_.File(refusal.file);
    std::string expected = Problem(file, refusal.reason);
    // A refused image gives two lines: what is wrong with the image, then that nothing was
    // appended to the library.
    if (refusal.file[0] != '@')
        expected += Problem(library_.File("LIB.DAT"), "nothing was appended");
    EXPECT_EQ(run.err, expected);
    EXPECT_EQ(library_.List(), before);
    EXPECT_TRUE(ReadFileBytes(library_.File("LIB.DAT")) == data);
}

INSTANTIATE_TEST_SUITE_P(Refusals, PackRefusalTest, testing::ValuesIn(kRefusals), ParamName());

// Run as an ordinary user, because the superuser may write any file whatever its mode.
TEST_F(PackCommandTest, ALibraryTheUserMayNotWriteIsLeftAlone) {
    const Bytes white(kWidth * kHeight, 255);
    ASSERT_TRUE(
        WriteSimplePng(images_.File("a.png"), kWidth, kHeight, PNG_FORMAT_GRAY, white.data()));
    const SmallLibraryPaths library =
        WriteSmallLibrary(library_.path(), "LIB", OldPrintShop, {SmallPicture(7)}, {"ONE"});
    // Both files become read-only, but their folder is handed to the user along with the others,
    // so it is the mode of the files that stands in the way.
    chmod(library.dataPath.c_str(), 0444);
    chmod(library.namesPath.c_str(), 0444);
    ASSERT_TRUE(GiveToUnprivilegedUser(library_.path()) && GiveToUnprivilegedUser(images_.path()) &&
                GiveToUnprivilegedUser(scratch_.path()));
    // The checks inside are gathered into one returned bool, which the expectation out here then
    // judges.
    EXPECT_TRUE(RunAsUnprivilegedUser([&] {
        const CommandRun run = Run({library.dataPath, images_.File("a.png")});
        return run.status == 1 &&
               run.err ==
                   Problem(library.dataPath, "you may not write this file; nothing was appended");
    }));
    EXPECT_EQ(ReadFileBytes(library.dataPath), SmallPicture(7));
}

// Every write and every sync of the append failing in turn, in this process through the
// file services' fault seam: the library is as it was each time, and the run says so.
TEST_F(PackCommandTest, AWriteThatFailsAnywhereLeavesTheLibraryAsItWas) {
    // PackImages is called directly here, not through the command, so the name that starts each
    // message has to be set by the test.
    SetCommandName("artwheel-pack");
    const Bytes white(kWidth * kHeight, 255);
    std::vector<std::string> images;
    for (const char* file : {"a.png", "b.png", "c.png"}) {
        ASSERT_TRUE(
            WriteSimplePng(images_.File(file), kWidth, kHeight, PNG_FORMAT_GRAY, white.data()));
        images.push_back(images_.File(file));
    }
    const SmallLibraryPaths library = WriteSmallLibrary(
        library_.path(), "LIB", OldPrintShop, ThreePatternedPictures(), {"ONE", "TWO", "THREE"});
    const Bytes data = ReadFileBytes(library.dataPath);
    const Bytes names = ReadFileBytes(library.namesPath);
    // Each kind of operation takes two steps. A run without a fault counts how many calls an
    // append makes; then the append is repeated once per call with that call failing. With four
    // writes, for example, nth goes from 1 to 4.
    for (const FileOp op : {FileOp::Write, FileOp::Sync}) {
        ClearFileFaults();
        // The success message is captured and dropped, to keep it out of the test's own output.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(PackImages(library.dataPath, images));
        testing::internal::GetCapturedStdout();
        const int calls = FileOpCount(op);
        // With a count of zero the loop below would not run at all and the test would pass without
        // having tried anything.
        ASSERT_GT(calls, 0);
        for (int nth = 1; nth <= calls; ++nth) {
            // Both files are put back before each attempt. The counting run really did append
            // three pictures, and a failed restore in one round must not spoil the next.
            WriteFileBytes(library.dataPath, data);
            WriteFileBytes(library.namesPath, names);
            // Cleared after the files are put back, so that the nth call is counted from the start
            // of the append.
            ClearFileFaults();
            InjectFileFault(op, nth, FaultKind::Fail);
            testing::internal::CaptureStderr();
            EXPECT_FALSE(PackImages(library.dataPath, images)) << nth;
            const std::string err = testing::internal::GetCapturedStderr();
            // The text is searched for this phrase, since the rest of the message may differ with
            // the step that failed.
            EXPECT_NE(err.find("the library is as it was before"), std::string::npos) << err;
            EXPECT_TRUE(ReadFileBytes(library.dataPath) == data) << nth;
            EXPECT_TRUE(ReadFileBytes(library.namesPath) == names) << nth;
        }
    }
    // The fault settings belong to the whole process, so one left behind could strike a later
    // test.
    ClearFileFaults();
}

}  // namespace

// A pixel darker than half grey is ink: 127 is, 128 is not, at either end of the range too.
TEST_F(PackCommandTest, APixelIsInkExactlyWhenItIsDarkerThanHalfGrey) {
    // A uniform image and the byte its record must be filled with: eight ink pixels make 0xFF and
    // eight white ones 0x00.
    struct GreyCase {
        uint8_t grey;
        uint8_t recordByte;
    };
    const GreyCase cases[] = {{0, 0xFF}, {127, 0xFF}, {128, 0x00}, {255, 0x00}};
    std::vector<std::string> args = {library_.File("GREYS")};
    for (const GreyCase& c : cases) {
        const Bytes grey(kWidth * kHeight, c.grey);
        // to_string takes the grey as a number, so the files are called grey0.png, grey127.png and
        // so on.
        const std::string file = images_.File("grey" + std::to_string(c.grey) + ".png");
        ASSERT_TRUE(WriteSimplePng(file, kWidth, kHeight, PNG_FORMAT_GRAY, grey.data()));
        args.push_back(file);
    }
    const CommandRun run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes data = ReadFileBytes(library_.File("GREYS.DAT"));
    ASSERT_EQ(data.size(), std::size(cases) * kSmallPictureSize);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Every byte of the record is compared, so one wrong pixel anywhere in the image is enough
        // to fail.
        EXPECT_TRUE(Bytes(data.begin() + static_cast<long>(i * kSmallPictureSize),
                          data.begin() + static_cast<long>((i + 1) * kSmallPictureSize)) ==
                    Bytes(kSmallPictureSize, cases[i].recordByte))
            << "grey " << int{cases[i].grey};
    }
}

// A library with one of its two files replaced by a symbolic link. followed says whether the
// append must go through to the target or be refused.
struct LinkCase {
    const char* name;
    const char* link;    // LIB.DAT or LIB.NAM, a link to target
    const char* target;  // under the library folder; made with the bytes of its role
    bool followed;
};

// The role of a target is told by its extension, in either case: real.dat will do for pictures,
// while REAL.NAM will not, and notes.txt will not do for names.
const LinkCase kLinks[] = {
    {"names_to_a_text_file", "LIB.NAM", "notes.txt", false},
    {"pictures_to_a_file_of_another_role", "LIB.DAT", "shelf/REAL.NAM", false},
    {"names_to_a_names_file", "LIB.NAM", "shelf/REAL.NAM", true},
    {"pictures_to_a_picture_file_in_lower_case", "LIB.DAT", "shelf/real.dat", true},
};

class PackLinkTest : public PackCommandTest, public testing::WithParamInterface<LinkCase> {};

// A file of the library reached through a link is written only where the link ends at a file
// of that role; any other target is named and left untouched, and so is the library.
TEST_P(PackLinkTest, IsFollowedOnlyToALibraryFileOfItsRole) {
    const LinkCase& c = GetParam();
    const Bytes white(kWidth * kHeight, 255);
    ASSERT_TRUE(
        WriteSimplePng(images_.File("a.png"), kWidth, kHeight, PNG_FORMAT_GRAY, white.data()));
    library_.MakeDirectory("shelf");
    const bool names = std::string(c.link) == "LIB.NAM";
    // The target holds valid bytes for the role of the link, even when its name says otherwise. A
    // refusal can then be put down to the name of the target and not to its contents.
    const Bytes targetBytes = names ? NameRecord("ONE") : SmallPicture(7);
    WriteFileBytes(library_.File(c.target), targetBytes);
    // The other half of the library is an ordinary file with one record, so that the two files
    // agree on a count of one.
    WriteFileBytes(library_.File(names ? "LIB.DAT" : "LIB.NAM"),
                   names ? SmallPicture(7) : NameRecord("ONE"));
    std::filesystem::create_symlink(library_.File(c.target), library_.File(c.link));
    const CommandRun run = Run({library_.File("LIB"), images_.File("a.png")});
    if (c.followed) {
        EXPECT_EQ(run.status, 0) << run.err;
        // One record became two, read at the target itself: the new one was written through the
        // link.
        EXPECT_EQ(ReadFileBytes(library_.File(c.target)).size(),
                  targetBytes.size() * 2);
        return;
    }
    EXPECT_EQ(run.status, 1);
    // The message starts with the link, the file the library was reached by, and gives the target
    // within the reason.
    EXPECT_EQ(run.err, Problem(library_.File(c.link),
                               "leads to " + library_.File(c.target) + ", which is no " +
                                   (names ? ".NAM" : ".DAT") +
                                   " file of a library; nothing was appended"));
    EXPECT_TRUE(ReadFileBytes(library_.File(c.target)) == targetBytes);
    // The half that is no link must be unchanged too, or the library would hold a different number
    // of pictures and names.
    EXPECT_TRUE(ReadFileBytes(library_.File(names ? "LIB.DAT" : "LIB.NAM")) ==
                (names ? SmallPicture(7) : NameRecord("ONE")));
}

INSTANTIATE_TEST_SUITE_P(Links, PackLinkTest, testing::ValuesIn(kLinks), ParamName());

// A folder run makes new libraries only: one that stands is named and left as it is, and so
// is every entry the run does not take (a FIFO named like an image, a folder with no images,
// a file that is no image), while the others are packed; the run then says it did not do all.
TEST_F(PackCommandTest, AFolderRunMakesOnlyNewLibrariesAndNamesEveryEntryItSkips) {
    const Bytes white(kWidth * kHeight, 255);
    for (const char* folder : {"OLD", "NEW", "EMPTY"}) images_.MakeDirectory(folder);
    for (const char* file : {"OLD/a.png", "NEW/a.png"}) {
        ASSERT_TRUE(
            WriteSimplePng(images_.File(file), kWidth, kHeight, PNG_FORMAT_GRAY, white.data()));
    }
    // The FIFO has an image's extension, so the name alone is not enough to tell it apart. Opening
    // a FIFO for reading normally waits for a writer, and a run that tried it could hang here.
    ASSERT_EQ(mkfifo(images_.File("NEW/b.png").c_str(), 0644), 0);
    images_.Write("NEW/notes.txt", "not an image");
    // An index with no image beside it does not make a folder worth packing.
    images_.Write("EMPTY/index.csv", "index,name,file,width,height\r\n");
    const SmallLibraryPaths old =
        WriteSmallLibrary(library_.path(), "OLD", OldPrintShop, {SmallPicture(7)}, {"ONE"});
    const CommandRun run = Run({"--all", "--jobs", "1", images_.path(), library_.path()});
    EXPECT_EQ(run.status, 1);
    // The whole text is compared, so the order counts as well: EMPTY, then the two entries of NEW,
    // then OLD. The index file in EMPTY gets no line of its own.
    EXPECT_EQ(run.err,
              Problem(images_.File("EMPTY"), "skipped: no PNG image in the folder") +
                  Problem(images_.File("NEW/b.png"), "skipped: not an ordinary file") +
                  Problem(images_.File("NEW/notes.txt"), "skipped: not a .png image") +
                  Problem(old.dataPath,
                          "stands already; --all makes new libraries only and appends to none"));
    EXPECT_EQ(ReadFileBytes(old.dataPath), SmallPicture(7));
    EXPECT_EQ(ReadFileBytes(old.namesPath), NameRecord("ONE"));
    // A white image has no ink, so its record is all zero bytes. The length of a single record
    // shows that a.png was packed and nothing else from that folder.
    EXPECT_EQ(ReadFileBytes(library_.File("NEW.DAT")), Bytes(kSmallPictureSize, 0));
    EXPECT_EQ(library_.List(),
              (std::vector<std::string>{"NEW.DAT", "NEW.NAM", "OLD.DAT", "OLD.NAM"}));
}

// The failing call's own reason: a full disk is called one, any other failure by the system's
// words.
TEST_F(PackCommandTest, AFailedWriteSaysWhyInTheSystemsWords) {
    SetCommandName("artwheel-pack");
    const Bytes white(kWidth * kHeight, 255);
    ASSERT_TRUE(
        WriteSimplePng(images_.File("a.png"), kWidth, kHeight, PNG_FORMAT_GRAY, white.data()));
    const SmallLibraryPaths library =
        WriteSmallLibrary(library_.path(), "LIB", OldPrintShop, {SmallPicture(7)}, {"ONE"});
    // The library is not written anew between the two kinds: each attempt must fail and leave it
    // as it was, which the last check in the loop confirms before the next one starts.
    for (const FaultKind kind : {FaultKind::Fail, FaultKind::NoRoom}) {
        ClearFileFaults();
        InjectFileFault(FileOp::Write, 2, kind);  // the pictures, after the intent record
        testing::internal::CaptureStderr();
        EXPECT_FALSE(PackImages(library.dataPath, {images_.File("a.png")}));
        const std::string err = testing::internal::GetCapturedStderr();
        const bool full = kind == FaultKind::NoRoom;
        // Each phrase is tested both ways: it must be there for its own kind of failure and absent
        // for the other. The character after "failed" tells them apart, a blank and bracket or a
        // colon.
        EXPECT_EQ(err.find("writing failed (is the disk full?)") != std::string::npos, full)
            << err;
        EXPECT_EQ(err.find("writing failed: ") != std::string::npos, !full) << err;
        EXPECT_TRUE(ReadFileBytes(library.dataPath) == SmallPicture(7));
    }
    ClearFileFaults();
    // After two failed appends the folder holds the library's own two files and nothing else, so
    // no working file of the append stays behind.
    EXPECT_EQ(library_.List(), (std::vector<std::string>{"LIB.DAT", "LIB.NAM"}));
}
