// The conventions the three command-line programs share with well-kept tools: --quiet,
// --jobs only with --all, the sheet's format named by its file's extension (a PNG sheet of
// the BMP sheet's pixels), the sheet's folder made by --all, and extract's --scale.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "tests/support/command_runs.h"
#include "tests/support/contact_sheets.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"
#include "tests/support/png_images.h"

namespace {

// Checks how command lines are read and what the finished programs then do. Tables of cases drive
// the parameterized tests: the first hands word lists straight to ReadCommandLine and
// RefuseJobsWithoutAll, the others start a program through ConventionsTest::Run. Those tests work
// in a fresh temporary folder, lay a library there, run the program and compare its exit status,
// its two outputs and often the folder's exact listing. Where pictures matter, the written PNG is
// read back and compared pixel by pixel with a BMP sheet or with the stored bits.
constexpr uint8_t kBlackGrey = 0;
// The pixel loops accept only these two values: a set bit must come out as exactly 0 and a clear
// one as exactly 255, so a grey in between counts as wrong.
constexpr uint8_t kWhiteGrey = 255;

// --- The command line, read in the test's own process ---

struct ParseCase {
    const char* name;
    std::vector<std::string> args;
    bool knowsScale;       // the program has --scale, as extract has
    const char* problem;   // null: the line is a run
    // The defaults here are what a line without the option must give: 0 jobs, a scale of 1, not
    // quiet. A case with a problem leaves them alone, since they are not compared for it.
    unsigned jobs = 0;     // for a run: what it reads
    unsigned scale = 1;
    bool quiet = false;
};

// Options are given both apart from their value and joined to it with "=", before the file and
// after it. For --scale, 0 and 17 are the nearest numbers outside the range and 16 is its upper
// end.
const ParseCase kParseCases[] = {
    {"jobs_without_all", {"--jobs", "2", "X.DAT"}, false, "--jobs is for --all only"},
    {"jobs_joined_without_all", {"X.DAT", "--jobs=2"}, false, "--jobs is for --all only"},
    {"short_jobs_without_all", {"-j", "2", "X.DAT"}, false, "--jobs is for --all only"},
    {"jobs_with_all", {"--jobs", "3", "--all", "F"}, false, nullptr, 3},
    {"a_wrong_option_keeps_its_own_problem", {"--bogus", "--jobs", "2"}, false,
     "unknown option --bogus"},
    {"scale_zero", {"--scale", "0", "X.DAT"}, true, "--scale needs a number from 1 to 16, not 0"},
    {"scale_seventeen", {"--scale=17", "X.DAT"}, true,
     "--scale needs a number from 1 to 16, not 17"},
    {"scale_not_a_number", {"--scale", "3x", "X.DAT"}, true,
     "--scale needs a number from 1 to 16, not 3x"},
    {"scale_without_its_number", {"X.DAT", "--scale"}, true, "--scale needs a number"},
    {"scale_sixteen", {"--scale", "16", "X.DAT"}, true, nullptr, 0, 16},
    {"scale_joined", {"--scale=3", "X.DAT"}, true, nullptr, 0, 3},
    {"scale_unknown_to_a_program_without_it", {"--scale", "2", "X.DAT"}, false,
     "unknown option --scale"},
    {"quiet", {"--quiet", "X.DAT"}, false, nullptr, 0, 1, true},
    {"quiet_short", {"X.DAT", "-q"}, false, nullptr, 0, 1, true},
};

class CommandLineTest : public testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineTest, ReadsTheOptionsOrSaysWhatIsWrong) {
    const ParseCase& c = GetParam();
    std::vector<std::string> words = {"program"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    // The pointers lead into the strings of words, so words must be complete before this loop and
    // stay unchanged while argv is in use. No null pointer follows the last word; the count passed
    // along gives the length.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    // The reader writes the value through this variable's address, so it must start at 1 for the
    // cases that give no --scale. The range 1 to 16 is the test's own here; the one
    // artwheel-extract really uses is checked by running it, at the end.
    unsigned scale = 1;
    // As artwheel-extract reads its command line, or, without --scale, artwheel-sheet.
    CommandLine line =
        c.knowsScale ? ReadCommandLine(static_cast<int>(argv.size()), argv.data(), {},
                                       {{"--scale", 1, 16, &scale}})
                     : ReadCommandLine(static_cast<int>(argv.size()), argv.data(), {});
    // This works on a line that has been read already, and must keep a problem found while
    // reading: "--bogus --jobs 2" lacks --all too, yet has to end with "unknown option --bogus".
    RefuseJobsWithoutAll(line);
    if (c.problem != nullptr) {
        EXPECT_EQ(line.action, CommandLine::Misused);
        EXPECT_EQ(line.problem, c.problem);
        return;
    }
    EXPECT_EQ(line.action, CommandLine::Run) << line.problem;
    EXPECT_EQ(line.jobs, c.jobs);
    EXPECT_EQ(scale, c.scale);
    EXPECT_EQ(line.quiet, c.quiet);
}

INSTANTIATE_TEST_SUITE_P(Options, CommandLineTest, testing::ValuesIn(kParseCases), ParamName());

// --- The programs, run as a user runs them ---

class ConventionsTest : public testing::Test {
protected:
    // args with "@" standing for the test's folder.
    CommandRun Run(const char* program, const std::vector<std::string>& args,
                   long limitBytes = 0) {
        // Only an "@" that begins an argument is replaced: "@/OUT" becomes the folder's path
        // followed by "/OUT", and "@" alone the path itself. An empty argument passes unchanged,
        // as arg[0] of an empty std::string is the null character.
        std::vector<std::string> given;
        for (std::string arg : args) {
            if (arg[0] == '@') arg = folder_.path() + arg.substr(1);
            given.push_back(arg);
        }
        return RunCommand(program, scratch_, given, limitBytes);
    }

    TempDirectory folder_;
    // Handed to RunCommand in place of folder_, because many tests compare folder_'s exact listing
    // and one stray file there would fail them.
    TempDirectory scratch_;
};

struct ProgramCase {
    const char* name;
    const char* program;
    std::vector<std::string> succeeds;  // a command line that does its work
    std::vector<std::string> fails;     // one that cannot
    // Here "@" is replaced wherever it stands, not only at the start as in the arguments, because
    // the path comes in the middle of a message.
    std::string problem;                // what the failing one says, "@" for the folder
};

// ANIMALS.DAT/.NAM stand in the folder, and a folder IMAGES of its extracted pictures.
const ProgramCase kProgramCases[] = {
    {"sheet", ARTWHEEL_SHEET_COMMAND, {"@/ANIMALS.DAT", "@/ANIMALS.PNG"}, {"@/NOPE.DAT"},
     "artwheel-sheet: @/NOPE.DAT: no such picture-data file\n"},
    {"sheet_all", ARTWHEEL_SHEET_COMMAND, {"--all", "@", "@/SHEETS"}, {"--all", "@/IMAGES"},
     "artwheel-sheet: @/IMAGES: no small-picture library in the folder\n"},
    {"extract", ARTWHEEL_EXTRACT_COMMAND, {"@/ANIMALS.DAT", "@/OUT"}, {"@/NOPE.DAT"},
     "artwheel-extract: @/NOPE.DAT: no such library file\n"},
    {"pack", ARTWHEEL_PACK_COMMAND, {"@/NEW", "@/IMAGES/0-CAT.png"}, {"@/NEW", "@/NONE.png"},
     "artwheel-pack: @/NONE.png: cannot read the image file\n"
     "artwheel-pack: @/NEW.DAT: nothing was appended\n"},
};

// ConventionsTest derives from plain testing::Test so that TEST_F can use it too; a parameterized
// fixture therefore adds WithParamInterface beside it instead of deriving from TestWithParam.
class QuietTest : public ConventionsTest, public testing::WithParamInterface<ProgramCase> {
protected:
    // The extracted folder serves two cases: its 0-CAT.png is what pack appends, and as a folder
    // of pictures without a library it makes "sheet --all" fail. If the extraction fails, the
    // assertion here keeps the test body from running.
    void SetUp() override {
        WriteAnimalsLibrary(folder_.path());
        ASSERT_EQ(Run(ARTWHEEL_EXTRACT_COMMAND, {"@/ANIMALS.DAT", "@/IMAGES"}).status, 0);
    }
};

TEST_P(QuietTest, SaysNothingOnSuccessAndStillNamesAProblem) {
    const ProgramCase& c = GetParam();
    // The long option goes first on the succeeding line and the short one last on the failing
    // line, so both spellings and both positions are covered for each program.
    std::vector<std::string> quiet = {"--quiet"};
    quiet.insert(quiet.end(), c.succeeds.begin(), c.succeeds.end());
    const CommandRun done = Run(c.program, quiet);
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.out, "");
    EXPECT_EQ(done.err, "");

    std::vector<std::string> failing = c.fails;
    failing.push_back("-q");
    const CommandRun failed = Run(c.program, failing);
    // Exit 1 means the command line was understood but the work could not be done; a wrong command
    // line exits with 2, as the misuse tests below expect.
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    std::string problem = c.problem;
    // One replacement would not be enough: pack's failure is two lines, each with its own "@".
    for (size_t at = problem.find('@'); at != std::string::npos; at = problem.find('@', at + 1)) {
        problem.replace(at, 1, folder_.path());
    }
    EXPECT_EQ(failed.err, problem);
}

INSTANTIATE_TEST_SUITE_P(Programs, QuietTest, testing::ValuesIn(kProgramCases), ParamName());

struct ProgramName {
    // More than a label: the expected message is built from it, "sheet" giving "artwheel-sheet",
    // so renaming an entry changes what the test demands of the program.
    const char* name;
    const char* program;
};

const ProgramName kPrograms[] = {
    {"sheet", ARTWHEEL_SHEET_COMMAND},
    {"extract", ARTWHEEL_EXTRACT_COMMAND},
    {"pack", ARTWHEEL_PACK_COMMAND},
};

class JobsMisuseTest : public ConventionsTest, public testing::WithParamInterface<ProgramName> {};

// The jobs of a run of one library: a wrong command line, exit 2, and nothing done.
TEST_P(JobsMisuseTest, JobsWithoutAllIsAWrongCommandLine) {
    // The library is really there, so the refusal cannot be put down to a missing file.
    WriteAnimalsLibrary(folder_.path());
    const std::string name = std::string("artwheel-") + GetParam().name;
    const CommandRun run = Run(GetParam().program, {"--jobs", "2", "@/ANIMALS.DAT", "@/X.BMP"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, name + ": --jobs is for --all only\nTry '" + name + " --help'.\n");
    // The exact listing proves both that no output or temporary file appeared and that the
    // library's two files are still there.
    EXPECT_EQ(folder_.List(), (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM"}));
}

INSTANTIATE_TEST_SUITE_P(Programs, JobsMisuseTest, testing::ValuesIn(kPrograms), ParamName());

// --- The sheet's format and folder ---

// Eleven pictures: a full band of eight and one with three, so that the band order shows.
SmallLibraryPaths WriteElevenPictures(const std::string& folder, LibraryFormat format) {
    std::vector<Bytes> pictures;
    std::vector<std::string> names;
    for (uint8_t i = 0; i < 11; ++i) {
        pictures.push_back(PatternedSmallPicture(static_cast<uint8_t>(i + 1)));
        names.push_back("PICTURE " + std::to_string(i));
    }
    return WriteSmallLibrary(folder, "ELEVEN", format, pictures, names);
}

class PngSheetTest : public ConventionsTest, public testing::WithParamInterface<SmallFormat> {};

TEST_P(PngSheetTest, HoldsThePixelsOfTheBmpSheet) {
    const SmallLibraryPaths library = WriteElevenPictures(folder_.path(), GetParam().format);
    // The same library is named once by its data file and once by its names file, and the PNG run
    // must still report the data file. The outputs differ in case, .BMP and .png, so the extension
    // has to be recognized in either.
    const CommandRun bmp = Run(ARTWHEEL_SHEET_COMMAND, {library.dataPath, "@/SHEET.BMP"});
    ASSERT_EQ(bmp.status, 0) << bmp.err;
    const CommandRun png = Run(ARTWHEEL_SHEET_COMMAND, {library.namesPath, "@/sheet.png"});
    ASSERT_EQ(png.status, 0) << png.err;
    EXPECT_EQ(png.out, folder_.File("sheet.png") + ": 11 pictures from " + library.dataPath + "\n");

    const SheetRows sheet = SheetRowsOf(ReadFileBytes(folder_.File("SHEET.BMP")));
    ASSERT_EQ(sheet.height, 3 * kSheetBandRows);
    GreyImage image;
    ASSERT_TRUE(ReadGreyPng(folder_.File("sheet.png"), image));
    // The BMP packs eight pixels into a byte, hence the factor. Both sizes are asserted before the
    // loop because it uses the PNG's coordinates to read the BMP's pixels.
    ASSERT_EQ(image.width, 8 * kSheetRowBytes);
    ASSERT_EQ(image.height, sheet.height);
    // Wrong pixels are counted and checked once, so a broken sheet gives one failure and not one
    // for each pixel. The count of black pixels is needed because two blank sheets would also
    // agree.
    uint32_t wrong = 0;
    uint32_t ink = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            ink += sheet.Black(x, y);
            wrong += image.at(x, y) != (sheet.Black(x, y) ? kBlackGrey : kWhiteGrey);
        }
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_GT(ink, 0u);
}

INSTANTIATE_TEST_SUITE_P(Formats, PngSheetTest, testing::ValuesIn(kSmallFormats), ParamName());

struct RefusedName {
    const char* name;
    const char* output;
};

const RefusedName kRefusedNames[] = {
    {"another_image_format", "SHEET.JPG"},
    {"no_extension", "SHEET"},
    {"a_folder_path", "SHEETS/"},
    {"png_inside_the_name", "SHEET.PNG.TXT"},
};

class SheetNameTest : public ConventionsTest, public testing::WithParamInterface<RefusedName> {};

TEST_P(SheetNameTest, AnExtensionOtherThanBmpOrPngIsAWrongCommandLine) {
    WriteAnimalsLibrary(folder_.path());
    const std::string output = folder_.File(GetParam().output);
    // With --force given, the test also shows that forcing does not get a refused name through.
    // The output is passed as a full path because the expected message quotes the same string.
    const CommandRun run = Run(ARTWHEEL_SHEET_COMMAND, {"--force", "@/ANIMALS.DAT", output});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "artwheel-sheet: the OUTPUT must end in .bmp or .png: " + output +
                           "\nTry 'artwheel-sheet --help'.\n");
    EXPECT_EQ(folder_.List(), (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM"}));
}

INSTANTIATE_TEST_SUITE_P(Names, SheetNameTest, testing::ValuesIn(kRefusedNames), ParamName());

// A PNG sheet replaces only a PNG file, and only with --force; a BMP file under a .png name
// is left as it is.
TEST_F(ConventionsTest, APngSheetReplacesOnlyAPngFile) {
    WriteAnimalsLibrary(folder_.path());
    // Without an OUTPUT the sheet lands beside the library as ANIMALS.BMP. Renaming it gives a
    // genuine BMP file with a PNG name, so the refusal that follows must come from the file's
    // contents.
    ASSERT_EQ(Run(ARTWHEEL_SHEET_COMMAND, {"@/ANIMALS.DAT"}).status, 0);
    ASSERT_EQ(rename(folder_.File("ANIMALS.BMP").c_str(), folder_.File("BMP.PNG").c_str()), 0);
    const Bytes bmp = ReadFileBytes(folder_.File("BMP.PNG"));
    const CommandRun onBmp = Run(ARTWHEEL_SHEET_COMMAND, {"--force", "@/ANIMALS.DAT", "@/BMP.PNG"});
    EXPECT_EQ(onBmp.status, 1);
    EXPECT_EQ(onBmp.err, "artwheel-sheet: " + folder_.File("BMP.PNG") +
                             ": is not a PNG file; a sheet replaces only a PNG file\n");
    EXPECT_EQ(ReadFileBytes(folder_.File("BMP.PNG")), bmp);

    ASSERT_EQ(Run(ARTWHEEL_SHEET_COMMAND, {"@/ANIMALS.DAT", "@/A.PNG"}).status, 0);
    const Bytes first = ReadFileBytes(folder_.File("A.PNG"));
    const CommandRun again = Run(ARTWHEEL_SHEET_COMMAND, {"@/ANIMALS.DAT", "@/A.PNG"});
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "artwheel-sheet: " + folder_.File("A.PNG") +
                             ": exists already; give --force to replace it\n");
    // The library is rewritten with a different picture before the forced run. From the same
    // pictures the new sheet could equal the first, and the comparison below could not tell a
    // replaced file from an untouched one.
    WriteSmallLibrary(folder_.path(), "ANIMALS", OldPrintShop, {SmallPicture(0xFF)}, {"INK"});
    const CommandRun forced = Run(ARTWHEEL_SHEET_COMMAND, {"-f", "@/ANIMALS.DAT", "@/A.PNG"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(ReadFileBytes(folder_.File("A.PNG")), first);
    EXPECT_EQ(folder_.List(),
              (std::vector<std::string>{"A.PNG", "ANIMALS.DAT", "ANIMALS.NAM", "BMP.PNG"}));
}

// A PNG sheet that cannot be written whole leaves nothing behind and says why.
TEST_F(ConventionsTest, APngSheetThatDoesNotFitLeavesNothing) {
    // The sheet's PNG must come out larger than the 8192 bytes allowed below, or the run would
    // succeed. The 64 pictures hold 64 x 572 = 36608 bytes before compression; fewer or plainer
    // ones might shrink below the limit.
    std::vector<Bytes> pictures;
    for (uint8_t i = 0; i < 64; ++i) pictures.push_back(PatternedSmallPicture(i));
    const SmallLibraryPaths library = WriteSmallLibrary(
        folder_.path(), "MANY", OldPrintShop, pictures, std::vector<std::string>(64, "NOISE"));
    const CommandRun run = Run(ARTWHEEL_SHEET_COMMAND, {library.dataPath, "@/MANY.PNG"}, 8192);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix; the reason in the brackets is left open.
    EXPECT_EQ(run.err.rfind("artwheel-sheet: " + folder_.File("MANY.PNG") +
                                ": writing the sheet failed (",
                            0),
              0u)
        << run.err;
    EXPECT_EQ(folder_.List(), (std::vector<std::string>{"MANY.DAT", "MANY.NAM"}));
}

// The two libraries share the name ANIMALS and differ only in extension. Each sheet keeps the
// library's whole file name before .BMP, so neither overwrites the other.
TEST_F(ConventionsTest, SheetForEveryLibraryMakesItsFolder) {
    WriteAnimalsLibrary(folder_.path(), OldPrintShop);
    WriteAnimalsLibrary(folder_.path(), NewPrintShop);
    const CommandRun run = Run(ARTWHEEL_SHEET_COMMAND, {"--all", "@", "@/SHEETS"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(folder_.List("SHEETS"),
              (std::vector<std::string>{"ANIMALS.DAT.BMP", "ANIMALS.POG.BMP"}));
}

// --- extract --scale ---

struct ScaleCase {
    const char* name;
    bool partner;  // a PrintPartner library, else an "Old PrintShop" one
    std::vector<std::string> options;
    // How many image pixels one stored pixel must cover each way. At 3 by 3 a small picture of 88
    // x 52 becomes 264 x 156. With --aspect the rows are doubled first, so a scale of 3 gives 3
    // across and 2 x 3 = 6 down.
    uint32_t across;
    uint32_t down;
};

const ScaleCase kScaleCases[] = {
    {"small_picture_by_three", false, {"--scale", "3"}, 3, 3},
    {"partner_picture_by_three", true, {"--scale=3"}, 3, 3},
    {"partner_picture_by_three_after_the_aspect", true, {"--aspect", "--scale", "3"}, 3, 6},
    {"small_picture_by_sixteen", false, {"--scale", "16"}, 16, 16},
};

class ExtractScaleTest : public ConventionsTest, public testing::WithParamInterface<ScaleCase> {};

// Every stored pixel stands as a block of across x down pixels of its own colour.
TEST_P(ExtractScaleTest, WritesEveryPixelAsABlock) {
    const ScaleCase& c = GetParam();
    Bytes rows;
    uint32_t width = 0;
    uint32_t height = 0;
    std::string library;
    // Both branches must leave the same things for the checks: the library's path, the stored bits
    // and the picture's size in pixels. The small picture is built a second time with the same
    // argument, 9, so that the expected bits are those written.
    if (c.partner) {
        const PartnerPicture picture = MakePartnerPicture("SHIP", 5, 3, 7);
        library = WritePartnerLibrary(folder_.path(), "BOATS", {picture});
        rows = picture.bitmap;
        width = 8u * picture.bytesPerRow;
        height = picture.rows;
    } else {
        library = WriteSmallLibrary(folder_.path(), "ONE", OldPrintShop,
                                    {PatternedSmallPicture(9)}, {"SHIP"}).dataPath;
        rows = PatternedSmallPicture(9);
        width = 88;
        height = 52;
    }
    std::vector<std::string> args = c.options;
    args.push_back(library);
    args.push_back("@/OUT");
    const CommandRun run = Run(ARTWHEEL_EXTRACT_COMMAND, args);
    ASSERT_EQ(run.status, 0) << run.err;

    GreyImage image;
    ASSERT_TRUE(ReadGreyPng(folder_.File("OUT/0-SHIP.png"), image));
    // The sizes are asserted first because the loop divides image coordinates back into stored
    // ones; a larger image would read past the end of rows.
    ASSERT_EQ(image.width, width * c.across);
    ASSERT_EQ(image.height, height * c.down);
    const uint32_t rowBytes = (width + 7) / 8;
    uint32_t wrong = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            // Bits run from the highest, the leftmost pixel. In a small picture scaled by 3, image
            // pixel x = 31, y = 7 is stored pixel 10 of row 2: byte 2 x 11 + 1 = 23, bit 7 - 2 =
            // 5.
            const uint32_t storedX = x / c.across;
            const uint8_t byte = rows[(y / c.down) * rowBytes + storedX / 8];
            const bool ink = (byte >> (7 - storedX % 8)) & 1;
            wrong += image.at(x, y) != (ink ? kBlackGrey : kWhiteGrey);
        }
    }
    EXPECT_EQ(wrong, 0u);
    // The index must give the size of the PNG as written, not as stored: "264,156" for the small
    // picture scaled by 3.
    EXPECT_EQ(folder_.Read("OUT/index.csv"),
              "index,name,file,width,height\r\n0,SHIP,0-SHIP.png," +
                  std::to_string(width * c.across) + "," + std::to_string(height * c.down) +
                  "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Scales, ExtractScaleTest, testing::ValuesIn(kScaleCases), ParamName());

// A drawing scales without loss: --scale enlarges the PNG files and leaves the drawings at
// the stored size.
TEST_F(ConventionsTest, ExtractScalesThePngFilesAndNotTheDrawings) {
    WriteAnimalsLibrary(folder_.path());
    const CommandRun run =
        Run(ARTWHEEL_EXTRACT_COMMAND, {"--svg", "--scale", "2", "@/ANIMALS.DAT", "@/OUT"});
    ASSERT_EQ(run.status, 0) << run.err;
    GreyImage image;
    ASSERT_TRUE(ReadGreyPng(folder_.File("OUT/0-CAT.png"), image));
    // Twice the stored 88 x 52, while the drawing's width, height and viewBox below must still
    // give the stored numbers.
    EXPECT_EQ(image.width, 176u);
    EXPECT_EQ(image.height, 104u);
    const std::string stored = "width=\"88\" height=\"52\" viewBox=\"0 0 88 52\"";
    EXPECT_NE(folder_.Read("OUT/0-CAT.svg").find(stored), std::string::npos);
}

TEST_F(ConventionsTest, ExtractRefusesAScaleOutsideOneToSixteen) {
    WriteAnimalsLibrary(folder_.path());
    // These are the nearest values on either side of the range. No output folder is named, so the
    // unchanged listing after both runs shows that none was made by default before the refusal.
    for (const char* scale : {"0", "17"}) {
        const CommandRun run = Run(ARTWHEEL_EXTRACT_COMMAND, {"--scale", scale, "@/ANIMALS.DAT"});
        EXPECT_EQ(run.status, 2) << scale;
        EXPECT_EQ(run.err, "artwheel-extract: --scale needs a number from 1 to 16, not " +
                               std::string(scale) + "\nTry 'artwheel-extract --help'.\n");
    }
    EXPECT_EQ(folder_.List(), (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM"}));
}

}  // namespace
