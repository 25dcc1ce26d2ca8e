// artwheel-extract run as a user runs it: every pixel of every PNG it writes, read back by
// libpng's own reader, against the stored record, for each format; index.csv and the file
// names for awkward names; existing files, leftovers, a write that fails part-way, and
// folder runs that give the same files and messages whatever the number of jobs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "common/partner_header.h"
#include "common/picture_records.h"
#include "platform/dos.h"
#include "tests/support/command_runs.h"
#include "tests/support/killed_append.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"
#include "tests/support/png_images.h"
#include "tests/support/unprivileged_child.h"

namespace {

constexpr uint8_t kBlack = 0;
constexpr uint8_t kWhite = 255;

// Builds one whole line of the command's stderr. Tests compare the complete text with it, so an
// extra message fails them too; two messages are two calls joined with +.
std::string Problem(const std::string& file, const std::string& reason) {
    return "artwheel-extract: " + file + ": " + reason + "\n";
}

// The leftmost pixel is the highest bit of its byte. For x = 10 the byte is 10 / 8 = 1 and the
// shift 7 - 2 = 5, so the third bit from the left is read.
bool InkAt(const uint8_t* rows, uint32_t rowBytes, uint32_t x, uint32_t y) {
    return (rows[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
}

// Every pixel of the PNG at path is black where the stored rows have ink and white where
// not, each stored row standing rowRepeat times.
void ExpectPixels(const std::string& path, const Bytes& rows, uint32_t width, uint32_t height,
                  uint32_t rowRepeat) {
    GreyImage image;
    // The assertions leave this helper but not the test that called it. They must come before the
    // loop, which would otherwise read pixels outside a smaller image.
    ASSERT_TRUE(ReadGreyPng(path, image)) << path;
    ASSERT_EQ(image.width, width) << path;
    ASSERT_EQ(image.height, height * rowRepeat) << path;
    // Wrong pixels are counted and reported once, since a failure for each of them would bury the
    // path of the file.
    uint32_t wrong = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // The row length in bytes is width / 8, so the width must be a multiple of 8, as 88 is
            // with 11 bytes. Dividing y undoes the repeat: with rowRepeat 2, PNG rows 6 and 7 are
            // both compared with stored row 3.
            const bool ink = InkAt(rows.data(), width / 8, x, y / rowRepeat);
            wrong += image.at(x, y) != (ink ? kBlack : kWhite);
        }
    }
    EXPECT_EQ(wrong, 0u) << path;
}

class ExtractCommandTest : public testing::Test {
protected:
    // Runs the built command as its own process and gives back its status and both outputs. Runs
    // meant to finish leave limitBytes at 0; the tests of a failing write pass 8192 as the largest
    // file size.
    CommandRun Run(const std::vector<std::string>& args, long limitBytes = 0) {
        return RunCommand(ARTWHEEL_EXTRACT_COMMAND, scratch_, args, limitBytes);
    }
    // Without a name this is the output folder itself, as passed to the command; with one, the
    // path of an entry in it.
    std::string Out(const std::string& name = "") const {
        return name.empty() ? out_.path() : out_.File(name);
    }

    // A, a picture of noise whose PNG is larger than 8 KiB, and B.
    std::string WriteNoisyLibrary() {
        // 200 rows of 60 bytes make 12000 bytes, and random bytes hardly compress, so the PNG
        // stays above the 8192-byte limit the callers set.
        PartnerPicture noisy = MakePartnerPicture("NOISE", 200, 60, 2);
        // A fixed seed gives the same bytes on each run, so the size of the PNG does not vary
        // between runs.
        std::mt19937 random(17);
        for (uint8_t& byte : noisy.bitmap) byte = static_cast<uint8_t>(random());
        // The small picture comes first so that a file has already been written when the noisy one
        // fails.
        return WritePartnerLibrary(
            library_.path(), "MIXED",
            {MakePartnerPicture("A", 2, 1, 1), noisy, MakePartnerPicture("B", 3, 2, 3)});
    }

    // Libraries, output and the command's scratch files have separate folders, so a listing of
    // out_ shows just what the command left there. Googletest builds the fixture anew for each
    // test, which therefore starts with fresh folders.
    TempDirectory library_;
    TempDirectory out_;
    TempDirectory scratch_;
};

class ExtractSmallFormatTest : public ExtractCommandTest,
                               public testing::WithParamInterface<LibraryFormat> {};

TEST_P(ExtractSmallFormatTest, WritesEveryPictureAtItsStoredSizeAndListsThem) {
    const SmallLibraryPaths library = WriteAnimalsLibrary(library_.path(), GetParam());
    // The names file is given here, yet the message below must name the picture-data file: either
    // file of the pair leads to the same library.
    const CommandRun run = Run({library.namesPath, Out()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, Out() + ": 3 pictures from " + library.dataPath + "\n");
    // The listing is compared as a whole and in order, so a leftover temporary file or an extra
    // picture fails the test as much as a missing one.
    EXPECT_EQ(out_.List(),
              (std::vector<std::string>{"0-CAT.png", "1-DOG.png", "2-OWL.png", "index.csv"}));
    EXPECT_EQ(out_.Read("index.csv"),
              "index,name,file,width,height\r\n0,CAT,0-CAT.png,88,52\r\n"
              "1,DOG,1-DOG.png,88,52\r\n2,OWL,2-OWL.png,88,52\r\n");
    const std::vector<Bytes> pictures = ThreePatternedPictures();
    const char* const files[] = {"0-CAT.png", "1-DOG.png", "2-OWL.png"};
    for (size_t i = 0; i < pictures.size(); ++i) {
        ExpectPixels(Out(files[i]), pictures[i], kSmallPictureWidth, kSmallPictureHeight, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ExtractSmallFormatTest,
                         testing::Values(OldPrintShop, NewPrintShop, OldPrintMaster));

struct AspectCase {
    const char* name;
    std::vector<std::string> options;
    uint32_t rowRepeat;
};

class ExtractPartnerTest : public ExtractCommandTest,
                           public testing::WithParamInterface<AspectCase> {};

TEST_P(ExtractPartnerTest, WritesEachPictureAtItsOwnSizeAndTheAspectDoublesItsRows) {
    // The numbers after the name are rows and bytes per row: SHIP has 5 rows of 3 bytes and so is
    // 24 pixels wide and 5 high. The three shapes differ widely, so a size carried over from
    // another picture would show.
    const std::vector<PartnerPicture> pictures = {MakePartnerPicture("SHIP", 5, 3, 1),
                                                  MakePartnerPicture("WIDE BOAT", 2, 40, 2),
                                                  MakePartnerPicture("MAST", 60, 1, 3)};
    const std::string gph = WritePartnerLibrary(library_.path(), "BOATS", pictures);
    std::vector<std::string> args = GetParam().options;
    args.push_back(gph);
    args.push_back(Out());
    const CommandRun run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const uint32_t repeat = GetParam().rowRepeat;
    // The index gives the size of the written PNG, not of the stored record: with --aspect SHIP is
    // listed as 24 by 10, its width unchanged.
    EXPECT_EQ(out_.Read("index.csv"),
              "index,name,file,width,height\r\n0,SHIP,0-SHIP.png,24," + std::to_string(5 * repeat) +
                  "\r\n1,WIDE BOAT,1-WIDE BOAT.png,320," + std::to_string(2 * repeat) +
                  "\r\n2,MAST,2-MAST.png,8," + std::to_string(60 * repeat) + "\r\n");
    const char* const files[] = {"0-SHIP.png", "1-WIDE BOAT.png", "2-MAST.png"};
    for (size_t i = 0; i < pictures.size(); ++i) {
        ExpectPixels(Out(files[i]), pictures[i].bitmap, 8u * pictures[i].bytesPerRow,
                     pictures[i].rows, repeat);
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, ExtractPartnerTest,
                         testing::Values(AspectCase{"stored", {}, 1},
                                         AspectCase{"as_shown", {"--aspect"}, 2}),
                         ParamName());

TEST_F(ExtractCommandTest, NamesFilesSafelyAndQuotesTheIndex) {
    // Each name is awkward in its own way: CSV separators and quotes, DOS letters above 0x7F,
    // characters that file names forbid, control characters, a duplicate, an empty name, leading
    // blanks, and one that uses sixteen characters.
    const std::vector<std::string> names = {
        "A,B", "SAY \"HI\"", "d\x82j\x85 vu", "A/B:C*D?", "X\x07Y",          "CAT",
        "CAT", "",           "  LEAD",        "<|>\\",    "SIXTEEN LETTERS!", "LINE\nBREAK",
        "CR\rHERE"};
    std::vector<Bytes> pictures;
    for (size_t i = 0; i < names.size(); ++i) {
        pictures.push_back(PatternedSmallPicture(static_cast<uint8_t>(i)));
    }
    const SmallLibraryPaths library =
        WriteSmallLibrary(library_.path(), "ODD", OldPrintShop, pictures, names);
    const CommandRun run = Run({library.dataPath, Out()});
    ASSERT_EQ(run.status, 0) << run.err;
    // Thirteen pictures give two-digit numbers. Forbidden and control characters each become one
    // underscore, leading blanks go, and an empty name loses the dash as well, giving 07.png. The
    // number keeps the two CATs apart. The DOS bytes 0x82 and 0x85 come out as the UTF-8 for e
    // acute and a grave.
    EXPECT_EQ(out_.List(),
              (std::vector<std::string>{
                  "00-A,B.png", "01-SAY _HI_.png", "02-d\xC3\xA9j\xC3\xA0 vu.png",
                  "03-A_B_C_D_.png", "04-X_Y.png", "05-CAT.png", "06-CAT.png", "07.png",
                  "08-LEAD.png", "09-____.png", "10-SIXTEEN LETTERS!.png", "11-LINE_BREAK.png",
                  "12-CR_HERE.png", "index.csv"}));
    // The name column keeps what the file name had to give up, such as slashes and leading blanks.
    // A field is quoted when it holds a comma, a quote, CR or LF, with inner quotes doubled; the
    // file column follows the same rule, so "00-A,B.png" is quoted and 01-SAY _HI_.png is not.
    EXPECT_EQ(out_.Read("index.csv"),
              "index,name,file,width,height\r\n"
              "0,\"A,B\",\"00-A,B.png\",88,52\r\n"
              "1,\"SAY \"\"HI\"\"\",01-SAY _HI_.png,88,52\r\n"
              "2,d\xC3\xA9j\xC3\xA0 vu,02-d\xC3\xA9j\xC3\xA0 vu.png,88,52\r\n"
              "3,A/B:C*D?,03-A_B_C_D_.png,88,52\r\n"
              "4,X\x07Y,04-X_Y.png,88,52\r\n"
              "5,CAT,05-CAT.png,88,52\r\n"
              "6,CAT,06-CAT.png,88,52\r\n"
              "7,,07.png,88,52\r\n"
              "8,  LEAD,08-LEAD.png,88,52\r\n"
              "9,<|>\\,09-____.png,88,52\r\n"
              "10,SIXTEEN LETTERS!,10-SIXTEEN LETTERS!.png,88,52\r\n"
              "11,\"LINE\nBREAK\",11-LINE_BREAK.png,88,52\r\n"
              "12,\"CR\rHERE\",12-CR_HERE.png,88,52\r\n");
    // The second CAT was made with pattern 6 and the first with 5, so this fails if the pictures
    // with equal names were mixed up.
    ExpectPixels(Out("06-CAT.png"), pictures[6], kSmallPictureWidth, kSmallPictureHeight, 1);
}

// The numbers are padded to the digits of the library's count: the step to one more digit
// lies exactly at 10 and at 100 pictures.
struct PaddingCase {
    const char* name;
    size_t count;
    const char* first;
    const char* last;
};

class ExtractPaddingTest : public ExtractCommandTest,
                           public testing::WithParamInterface<PaddingCase> {};

TEST_P(ExtractPaddingTest, PadsEveryNumberToTheDigitsOfTheCount) {
    const size_t count = GetParam().count;
    // All pictures and names are the same, which leaves the number as the one thing that keeps the
    // files from overwriting each other.
    const SmallLibraryPaths library =
        WriteSmallLibrary(library_.path(), "MANY", OldPrintShop,
                          std::vector<Bytes>(count, SmallPicture(0x5A)),
                          std::vector<std::string>(count, "P"));
    const CommandRun run = Run({library.dataPath, Out()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> files = out_.List();
    ASSERT_EQ(files.size(), count + 1);
    // The sorted listing can stand for number order because padding makes all the numbers equally
    // long; without it, 10-P.png would sort before 2-P.png.
    EXPECT_EQ(files.front(), GetParam().first);
    EXPECT_EQ(files[count - 1], GetParam().last);
    EXPECT_EQ(files.back(), "index.csv");
}

// The count decides the width, not the highest number: ten pictures end at 9 and still get two
// digits, a hundred end at 99 and get three.
INSTANTIATE_TEST_SUITE_P(Counts, ExtractPaddingTest,
                         testing::Values(PaddingCase{"nine", 9, "0-P.png", "8-P.png"},
                                         PaddingCase{"ten", 10, "00-P.png", "09-P.png"},
                                         PaddingCase{"eleven", 11, "00-P.png", "10-P.png"},
                                         PaddingCase{"ninety_nine", 99, "00-P.png", "98-P.png"},
                                         PaddingCase{"hundred", 100, "000-P.png", "099-P.png"},
                                         PaddingCase{"hundred_and_one", 101, "000-P.png",
                                                     "100-P.png"}),
                         ParamName());

// N0 to N(count - 1), each its own pattern.
SmallLibraryPaths WriteNumberedLibrary(const std::string& directory,
                                       const std::vector<int>& numbers) {
    // The pattern and the name follow the number and not the position, so a picture can still be
    // recognised after the library shrank and it moved up.
    std::vector<Bytes> pictures;
    std::vector<std::string> names;
    for (const int number : numbers) {
        pictures.push_back(PatternedSmallPicture(static_cast<uint8_t>(number)));
        names.push_back("N" + std::to_string(number));
    }
    // The stem is fixed, so a second call for the same directory replaces the first library
    // instead of adding another.
    return WriteSmallLibrary(directory, "SHRINK", OldPrintShop, pictures, names);
}

// After a library lost pictures, --force leaves its pictures and index alone: the files the
// earlier index lists go, but nothing it does not list, and never what a link reaches.
TEST_F(ExtractCommandTest, ForceAfterTheLibraryShrankLeavesExactlyItsPicturesAndIndex) {
    std::vector<int> twelve(12);
    for (int i = 0; i < 12; ++i) twelve[i] = i;
    const SmallLibraryPaths library = WriteNumberedLibrary(library_.path(), twelve);
    ASSERT_EQ(Run({library.dataPath, Out()}).status, 0);
    // Not in the index of the first run, so the forced run has no claim on it although it looks
    // like a picture.
    out_.Write("notes.png", "mine");
    library_.Write("victim.png", "victim");
    ASSERT_EQ(std::remove(Out("10-N10.png").c_str()), 0);
    // A name the earlier index does list is swapped for a link out of the folder. The forced run
    // must not take it for its own file: both the link and its target are still there afterwards.
    ASSERT_EQ(symlink(library_.File("victim.png").c_str(), Out("10-N10.png").c_str()), 0);

    // Going from twelve pictures to nine also drops the padding, so no old file is simply
    // overwritten: 03-N3.png has to be removed and 2-N3.png written in its place.
    WriteNumberedLibrary(library_.path(), {0, 1, 3, 4, 6, 8, 9, 10, 11});
    const CommandRun run = Run({"--force", library.dataPath, Out()});
    ASSERT_EQ(run.status, 0) << run.err;
    // In byte order a dash comes before a digit, which puts 1-N1.png ahead of 10-N10.png. The
    // latter is the planted link; the extracted N10 is 7-N10.png.
    EXPECT_EQ(out_.List(), (std::vector<std::string>{
                               "0-N0.png", "1-N1.png", "10-N10.png", "2-N3.png", "3-N4.png",
                               "4-N6.png", "5-N8.png", "6-N9.png", "7-N10.png", "8-N11.png",
                               "index.csv", "notes.png"}));
    EXPECT_EQ(out_.Read("notes.png"), "mine");
    EXPECT_EQ(library_.Read("victim.png"), "victim");
    // Picture 3 now stands at place 2, so its pixels show that the file was written from the new
    // library.
    ExpectPixels(Out("2-N3.png"), PatternedSmallPicture(3), kSmallPictureWidth,
                 kSmallPictureHeight, 1);
}

TEST_F(ExtractCommandTest, APictureWithoutAreaGetsALineAndAMessageButNoFile) {
    // FLAT has 4 bytes per row but no rows, hence 32 by 0 in the index.
    const std::string gph =
        WritePartnerLibrary(library_.path(), "SHIPS",
                            {MakePartnerPicture("A", 2, 1, 1), MakePartnerPicture("FLAT", 0, 4, 2),
                             MakePartnerPicture("B", 3, 2, 3)});
    const CommandRun run = Run({gph, Out()});
    // A picture without area is worth a message but is no failure: the run goes on to B and ends
    // with status 0.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, Problem(gph, "picture 1 (FLAT) has no area; no PNG written"));
    EXPECT_EQ(out_.List(), (std::vector<std::string>{"0-A.png", "2-B.png", "index.csv"}));
    // The line for FLAT has an empty file column and keeps its number, so B stays picture 2 and
    // the numbers match the places in the library.
    EXPECT_EQ(out_.Read("index.csv"),
              "index,name,file,width,height\r\n0,A,0-A.png,8,2\r\n"
              "1,FLAT,,32,0\r\n2,B,2-B.png,16,3\r\n");
}

TEST_F(ExtractCommandTest, APictureTheViewerRefusesEndsTheRunWithThoseBeforeItListed) {
    PartnerPicture packed = MakePartnerPicture("PACKED", 2, 2, 4);
    // Changed after the picture was made, so the type is the one thing that sets it apart from a
    // picture that can be read.
    packed.type = 2;
    const std::string gph = WritePartnerLibrary(
        library_.path(), "SHIPS",
        {MakePartnerPicture("A", 2, 1, 1), packed, MakePartnerPicture("B", 3, 2, 3)});
    const CommandRun run = Run({gph, Out()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, Problem(gph, "picture 1 is in an unsupported format; the pictures before "
                                    "it were written"));
    // B could be read but stands behind the refused picture, so it gets neither a file nor a line.
    // The index is still written and lists A, which leaves no picture without its line.
    EXPECT_EQ(out_.List(), (std::vector<std::string>{"0-A.png", "index.csv"}));
    EXPECT_EQ(out_.Read("index.csv"), "index,name,file,width,height\r\n0,A,0-A.png,8,2\r\n");
}

TEST_F(ExtractCommandTest, ReplacesNothingWithoutForceAndRemovesItsOwnLeftovers) {
    const SmallLibraryPaths library = WriteAnimalsLibrary(library_.path());
    out_.Write("1-DOG.png", "mine");
    // An unfinished file has the picture's name with the ending .$00. It does not block the run by
    // itself; the refusal below mentions it beside the file that does.
    out_.Write("2-OWL.$00", "left by a killed run");
    const CommandRun refused = Run({library.dataPath, Out()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, Problem(Out("1-DOG.png"), "exists already (an earlier run left "
                                                     "2-OWL.$00); give --force to replace it"));
    // Neither 0-CAT.png nor index.csv is there, although they were free to write: one existing
    // file stops the whole run and not just its own picture.
    EXPECT_EQ(out_.List(), (std::vector<std::string>{"1-DOG.png", "2-OWL.$00"}));
    EXPECT_EQ(out_.Read("1-DOG.png"), "mine");

    const CommandRun forced = Run({"--force", library.dataPath, Out()});
    EXPECT_EQ(forced.status, 0) << forced.err;
    // The forced run replaced the user's file and cleared away 2-OWL.$00 as well.
    EXPECT_EQ(out_.List(),
              (std::vector<std::string>{"0-CAT.png", "1-DOG.png", "2-OWL.png", "index.csv"}));
    ExpectPixels(Out("1-DOG.png"), ThreePatternedPictures()[1], kSmallPictureWidth,
                 kSmallPictureHeight, 1);
}

// A link planted in the output folder where a file of the run would go: nothing is
// written through it, replaced or made where it leads, with or without --force.
struct LinkCase {
    const char* name;
    const char* linkName;
    const char* target;  // in the library's folder
};

const LinkCase kLinks[] = {
    {"picture_to_a_file", "1-DOG.png", "victim.png"},
    {"picture_to_nowhere", "1-DOG.png", "missing.png"},
    {"index_to_a_file", "index.csv", "victim.png"},
};

class ExtractLinkTest : public ExtractCommandTest,
                        public testing::WithParamInterface<std::tuple<LinkCase, bool>> {};

TEST_P(ExtractLinkTest, NothingIsWrittenThroughALinkInTheOutputFolder) {
    const auto& [link, force] = GetParam();
    const SmallLibraryPaths library = WriteAnimalsLibrary(library_.path());
    library_.Write("victim.png", "victim");
    // For the picture_to_nowhere row this file does not exist, so a program that opened the link
    // for writing would create it; the last check looks for that.
    const std::string target = library_.File(link.target);
    ASSERT_EQ(symlink(target.c_str(), Out(link.linkName).c_str()), 0);
    std::vector<std::string> args = {library.dataPath, Out()};
    if (force) args.insert(args.begin(), "--force");
    const CommandRun run = Run(args);
    EXPECT_EQ(run.status, 1);
    // Without --force a link counts as an existing file, even one that leads nowhere. With --force
    // it is refused for another reason, as it is no ordinary file that could be replaced.
    EXPECT_EQ(run.err, Problem(Out(link.linkName),
                               force ? "is not an ordinary file you may write; it cannot be "
                                       "replaced"
                                     : "exists already; give --force to replace it"));
    // The link is the only entry, so the pictures that had no link in their way were not left
    // behind either.
    EXPECT_EQ(out_.List(), std::vector<std::string>{link.linkName});
    // Zeroed and read with one byte to spare, because readlink writes no terminator; the string
    // built from it below needs one.
    char reached[4096] = {};
    ASSERT_GT(readlink(Out(link.linkName).c_str(), reached, sizeof reached - 1), 0);
    EXPECT_EQ(std::string(reached), target);
    EXPECT_EQ(library_.Read("victim.png"), "victim");
    EXPECT_FALSE(library_.Has("missing.png"));
}

// Three links, each without and with --force, make six tests. The parameter is a tuple without a
// name of its own, so the lambda builds one, and "_forced" keeps the two runs of a link apart.
INSTANTIATE_TEST_SUITE_P(
    Links, ExtractLinkTest, testing::Combine(testing::ValuesIn(kLinks), testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<LinkCase, bool>>& param) {
        return std::string(std::get<0>(param.param).name) +
               (std::get<1>(param.param) ? "_forced" : "");
    });

// A folder run's folder for one library, planted as a link to another folder: that library
// is refused by name and the other folder gets nothing; the other libraries are written.
TEST_F(ExtractCommandTest, AFolderRunWritesNothingThroughAFolderLinkInItsOutput) {
    WriteAnimalsLibrary(library_.path());
    WriteSmallLibrary(library_.path(), "BIRDS", OldPrintShop, ThreePatternedPictures(),
                      {"ONE", "TWO", "THREE"});
    TempDirectory victim;
    // This is also the name of a picture in ANIMALS, so a run that followed the folder link would
    // meet it, and with --force replace it.
    victim.Write("1-DOG.png", "victim's");
    // A folder run puts ANIMALS.DAT into ANIMALS-DAT; the link takes that name before the run can
    // make the folder.
    ASSERT_EQ(symlink(victim.path().c_str(), Out("ANIMALS-DAT").c_str()), 0);
    // The order matters: the first round writes BIRDS-DAT into the empty place, and the second
    // needs --force to write it again. The other way round, the run without --force would refuse
    // BIRDS too and the expected message would not match.
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "--force" : "without --force");
        std::vector<std::string> args = {"--all", library_.path(), Out()};
        if (force) args.insert(args.begin(), "--force");
        const CommandRun run = Run(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, Problem(Out("ANIMALS-DAT"), "is a link or a file, not a folder; "
                                                       "nothing is written through it"));
        EXPECT_EQ(victim.List(), std::vector<std::string>{"1-DOG.png"});
        EXPECT_EQ(victim.Read("1-DOG.png"), "victim's");
        EXPECT_EQ(out_.List("BIRDS-DAT"), (std::vector<std::string>{"0-ONE.png", "1-TWO.png",
                                                                    "2-THREE.png", "index.csv"}));
    }
}

// The folder the user names may be a link of theirs: it is followed.
TEST_F(ExtractCommandTest, TheOutputFolderTheUserNamesMayBeALink) {
    const SmallLibraryPaths library = WriteAnimalsLibrary(library_.path());
    out_.MakeDirectory("REAL");
    // Unlike the links planted inside an output folder, this one is the OUTDIR argument itself.
    ASSERT_EQ(symlink(Out("REAL").c_str(), Out("LINKED").c_str()), 0);
    const CommandRun run = Run({library.dataPath, Out("LINKED")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(out_.List("REAL"),
              (std::vector<std::string>{"0-CAT.png", "1-DOG.png", "2-OWL.png", "index.csv"}));
}

// Another run's unfinished file is told from a killed run's by the lock that run holds on
// it: while held it stays, and the run goes on beside it; once let go, the next run removes it.
TEST_F(ExtractCommandTest, AForcedRunLeavesTheUnfinishedFileOfARunStillGoing) {
    const SmallLibraryPaths library = WriteAnimalsLibrary(library_.path());
    ASSERT_EQ(Run({library.dataPath, Out()}).status, 0);
    out_.Write("1-DOG.$00", "another run's, still being written");
    // Opened for reading and writing because a write lock needs a writable descriptor. O_CLOEXEC
    // keeps it out of the commands started below, which would otherwise share the open file and
    // its lock.
    const int held = open(Out("1-DOG.$00").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // The zeros matter: start 0 and length 0 lock the whole file however long it grows, and open
    // file description locks require l_pid to be 0.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // The lock belongs to this open file and not to the process, and F_OFD_SETLK returns at once
    // instead of waiting, so a failure shows here.
    ASSERT_EQ(fcntl(held, F_OFD_SETLK, &whole), 0);
    const CommandRun beside = Run({"--force", library.dataPath, Out()});
    EXPECT_EQ(beside.status, 0) << beside.err;
    EXPECT_EQ(out_.Read("1-DOG.$00"), "another run's, still being written");
    // This was the only descriptor for the open file, so closing it lets the lock go and the file
    // now looks like a killed run's.
    close(held);
    const CommandRun after = Run({"--force", library.dataPath, Out()});
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(out_.List(),
              (std::vector<std::string>{"0-CAT.png", "1-DOG.png", "2-OWL.png", "index.csv"}));
}

// A library beside files under a delete's backup names is left alone, and the message says
// what they are: the remains of an interrupted delete (a copy of the picture file moved
// aside), a stranger that is no backup of the library, or the backups of a delete another
// program is running (it holds them locked).
TEST_F(ExtractCommandTest, RefusesALibraryBesideADeletesBackups) {
    struct Case {
        const char* what;
        bool copyOfTheData;  // else a stranger
        bool locked;         // held by a delete still running
        const char* reason;
    };
    const Case cases[] = {
        {"interrupted", true, false,
         "an interrupted delete stands here; loading the library in ArtWheel finishes or "
         "undoes it"},
        {"stray", false, false,
         "this file under a delete's backup name is no backup of the library; move it "
         "elsewhere, then try again"},
        {"running", true, true,
         "another program is changing this library; try again when it ends"},
    };
    const SmallLibraryPaths library = WriteAnimalsLibrary(library_.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.copyOfTheData) {
            // The interrupted and running rows use the same full copy, which leaves the lock as
            // the only thing to tell them apart. The stray row differs in content alone.
            WriteFileBytes(library_.File("animals.da$"), ReadFileBytes(library.dataPath));
        } else {
            library_.Write("animals.da$", "backup");
        }
        DosStream* running = nullptr;
        if (c.locked) {
            running = StreamOpen(library_.File("animals.da$").c_str(), "rb+");
            // Locked through the same DOS stream layer the programs use. The lock has to last
            // until the command has ended, so the stream is closed after Run returns.
            ASSERT_EQ(StreamLock(running, kDosLockExclusive), 0);
        }
        const CommandRun run = Run({library.dataPath, Out("PICTURES")});
        if (running != nullptr) StreamClose(running);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, Problem(library_.File("animals.da$"), c.reason));
        // The command was given a folder that does not exist yet. The empty listing shows that the
        // library is refused before even that folder is made.
        EXPECT_TRUE(out_.List().empty());
        // The two library files and the one under the backup name: the command neither removes the
        // backup nor finishes the delete itself.
        EXPECT_EQ(library_.List().size(), 3u);
    }
}

// What a killed append left beside the library is settled before it is read: undone, or
// kept when it was whole, with a note that says which, and every picture is extracted once
// with its own name.
TEST_F(ExtractCommandTest, SettlesWhatAKilledAppendLeftAndSaysSo) {
    struct Case {
        const char* what;
        // The point at which the append is cut off: Pictures leaves half a picture, AfterNames an
        // append whose picture and name are both in place.
        KilledAt at;
        const char* note;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"half a picture", KilledAt::Pictures,
         "an interrupted append of 1 picture was undone: the library is as before it",
         {"0-CAT.png", "1-DOG.png", "2-OWL.png", "index.csv"}},
        {"the whole append", KilledAt::AfterNames,
         "an interrupted append of 1 picture had been written whole: the library is as after "
         "it",
         {"0-CAT.png", "1-DOG.png", "2-OWL.png", "3-KIWI.png", "index.csv"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one output folder and run without --force, so the files of the row before
        // must go or the next run would refuse to replace them.
        for (const std::string& name : out_.List()) std::filesystem::remove(Out(name));
        // Written anew for each row, because the run before may have settled an append into the
        // library: the second row leaves KIWI in it.
        const SmallLibraryPaths library = WriteAnimalsLibrary(library_.path());
        LeaveKilledAppend(library.dataPath, library.namesPath, c.at);
        const CommandRun run = Run({library.dataPath, Out()});
        EXPECT_EQ(run.status, 0) << run.err;
        // The note goes to stderr although the status is 0: the library was brought in order and
        // the extract succeeded.
        EXPECT_EQ(run.err, Problem(library.dataPath, c.note));
        EXPECT_EQ(out_.List(), c.files);
        // Just the pair remains, so whatever the append had put beside the library is cleared away
        // once it is settled.
        EXPECT_EQ(library_.List(), (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM"}));
    }
}

// A picture whose PNG is larger than the file size limit fails to be written, after the one
// before it was: the file made anew goes again, so no picture stays without its index line,
// and the message gives the system's reason, not a guess at a full disk.
TEST_F(ExtractCommandTest, AWriteThatFailsPartWayLeavesTheFolderAsItWas) {
    const std::string gph = WriteNoisyLibrary();
    const CommandRun run = Run({gph, Out()}, 8192);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The reason in brackets is the system's own text for a file over the size limit. "Nothing was
    // replaced" holds because the folder was empty at the start.
    EXPECT_EQ(run.err, Problem(Out("1-NOISE.png"),
                               "writing failed (File too large); nothing was replaced"));
    // 0-A.png had been written before the failure, so an empty folder means it was taken back, and
    // no index was left for it.
    EXPECT_TRUE(out_.List().empty());
}

// With --force a file replaced before the failure cannot be given back: the message lists it.
TEST_F(ExtractCommandTest, AForcedWriteThatFailsPartWayNamesWhatItReplaced) {
    const std::string gph = WriteNoisyLibrary();
    // This file makes the difference to the test before: 0-A.png now replaces something instead of
    // being new.
    out_.Write("0-A.png", "mine");
    const CommandRun run = Run({"--force", gph, Out()}, 8192);
    EXPECT_EQ(run.status, 1);
    // Two lines in this order: first the file that failed, now without the words "nothing was
    // replaced", then the folder with the files that were written.
    EXPECT_EQ(run.err, Problem(Out("1-NOISE.png"), "writing failed (File too large)") +
                           Problem(Out(), "these files were written before the failure: 0-A.png"));
    // The new 0-A.png stays, since removing it would leave the user with neither version. Its
    // pixels are checked next to show that it is the extracted picture and no longer the text
    // "mine".
    EXPECT_EQ(out_.List(), std::vector<std::string>{"0-A.png"});
    ExpectPixels(Out("0-A.png"), MakePartnerPicture("A", 2, 1, 1).bitmap, 8, 2, 1);
}

// Run as an ordinary user, because the superuser may write into any folder.
TEST_F(ExtractCommandTest, AFolderTheUserMayNotWriteGetsNothingAndIsNamed) {
    const SmallLibraryPaths library = WriteAnimalsLibrary(library_.path());
    out_.MakeDirectory("LOCKED");
    // Mode 0555 lets anyone list and enter the folder but lets nobody without special rights
    // create a file in it.
    chmod(Out("LOCKED").c_str(), 0555);
    // The command needs all three folders when it runs as the other user: the library to read, the
    // output folder to reach LOCKED, and the scratch folder used by Run.
    ASSERT_TRUE(GiveToUnprivilegedUser(library_.path()) && GiveToUnprivilegedUser(Out()) &&
                GiveToUnprivilegedUser(scratch_.path()));
    // The three conditions are joined into one bool, which is judged outside the lambda. The
    // failure text therefore does not say which of them was wrong.
    EXPECT_TRUE(RunAsUnprivilegedUser([&] {
        const CommandRun run = Run({library.dataPath, Out("LOCKED")});
        return run.status == 1 && run.out.empty() &&
               run.err ==
                   Problem(Out("LOCKED/index.csv"), "cannot create a new file in its folder");
    }));
    EXPECT_TRUE(out_.List("LOCKED").empty());
}

TEST_F(ExtractCommandTest, AFolderRunGivesTheSameFilesAndMessagesWithOneJobOrEight) {
    for (int i = 0; i < 6; ++i) {
        // Relies on the formats having the values 0, 1 and 2 in the order DAT, POG, SHP: LIB4
        // gives 4 % 3 = 1 and so LIB4-POG in the listing below.
        const LibraryFormat format = static_cast<LibraryFormat>(i % 3);
        WriteSmallLibrary(library_.path(), "LIB" + std::to_string(i), format,
                          ThreePatternedPictures(), {"ONE", "TWO", "THREE"});
    }
    WriteAnimalsLibrary(library_.path(), OldPrintShop);
    WriteAnimalsLibrary(library_.path(), NewPrintShop);
    WritePartnerLibrary(library_.path(), "SHIPS", {MakePartnerPicture("SHIP", 4, 2, 1)});
    // A names file whose picture data is missing. It makes both runs end with status 1 and gives
    // them a message to agree on, while the other libraries must still be extracted.
    library_.Write("LOST.NAM", std::string(16, 'A'));
    TempDirectory second;

    // The two runs also use the two ways of writing the option, apart and joined.
    const CommandRun one = Run({"--all", "--jobs", "1", library_.path(), Out()});
    const CommandRun eight = Run({"--all", "--jobs=8", library_.path(), second.path()});
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(eight.status, 1);
    EXPECT_EQ(one.err, Problem(library_.File("LOST.DAT"), "cannot open the picture-data file"));
    EXPECT_EQ(eight.err, one.err);
    // The messages contain the output folder, which differs between the runs, so it is replaced by
    // the first one's before comparing. The loop ends because Out() does not itself contain
    // second.path(). What remains must match in order too, however the eight jobs finished.
    std::string outEight = eight.out;
    for (size_t at; (at = outEight.find(second.path())) != std::string::npos;) {
        outEight.replace(at, second.path().size(), Out());
    }
    EXPECT_EQ(outEight, one.out);
    EXPECT_NE(one.out.find(Out("SHIPS-GPH") + ": 1 picture from " + library_.File("SHIPS.GPH")),
              std::string::npos);
    // Every folder is named after its data file with its format, two called ANIMALS too.
    EXPECT_EQ(out_.List(),
              (std::vector<std::string>{"ANIMALS-DAT", "ANIMALS-POG", "LIB0-DAT", "LIB1-POG",
                                        "LIB2-SHP", "LIB3-DAT", "LIB4-POG", "LIB5-SHP",
                                        "SHIPS-GPH"}));
    EXPECT_EQ(second.List(), out_.List());
    for (const std::string& folder : out_.List()) {
        // The listings are compared first, so a file missing from one run is reported as such and
        // not just as differing bytes.
        EXPECT_EQ(second.List(folder), out_.List(folder)) << folder;
        for (const std::string& file : out_.List(folder)) {
            EXPECT_EQ(ReadFileBytes(second.File(folder + "/" + file)),
                      ReadFileBytes(out_.File(folder + "/" + file)))
                << folder << "/" << file;
        }
    }
}

// Libraries of every format that share a stem, beside each other as the samples are: each
// one's folder clashes with no file and no other folder, so extracts one by one and --all
// into the libraries' own folder all succeed, and both give the same folders.
TEST_F(ExtractCommandTest, NoDefaultFolderClashesWithAFileOrAnotherLibrarysFolder) {
    for (const LibraryFormat format : {OldPrintShop, NewPrintShop, OldPrintMaster}) {
        WriteSmallLibrary(library_.path(), "DEMO", format, ThreePatternedPictures(),
                          {"ONE", "TWO", "THREE"});
    }
    WritePartnerLibrary(library_.path(), "DEMO", {MakePartnerPicture("SHIP", 4, 2, 1)});
    // Taken before any extract, so the folders that appear later can be told from the library
    // files.
    const std::vector<std::string> libraries = library_.List();
    const std::vector<std::string> folders = {"DEMO-DAT", "DEMO-GPH", "DEMO-POG", "DEMO-SHP"};
    // No OUTDIR is given, so the folder is made beside the library. DEMO.PNM is the names file of
    // the POG library, and its folder must still be called after the data file.
    for (const char* file : {"DEMO.DAT", "DEMO.PNM", "DEMO.SHP", "DEMO.GPH"}) {
        const CommandRun run = Run({library_.File(file)});
        EXPECT_EQ(run.status, 0) << file << ": " << run.err;
    }
    std::vector<std::string> expected = libraries;
    expected.insert(expected.end(), folders.begin(), folders.end());
    // The listing comes sorted with files and folders mixed, so the joined list has to be sorted
    // as well before the two can be compared.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(library_.List(), expected);
    // The single extracts' folders aside, to be compared with --all's.
    const TempDirectory single;
    for (const std::string& folder : folders) {
        // Moving the folders away also clears the place for --all, which runs without --force and
        // would refuse to replace their files.
        std::filesystem::rename(library_.File(folder), single.File(folder));
    }
    const CommandRun all = Run({"--all", library_.path()});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.err, "");
    EXPECT_EQ(library_.List(), expected);
    for (const std::string& folder : folders) {
        const std::vector<std::string> files = library_.List(folder);
        // The GPH library holds one picture and the others three; the index adds one file to each,
        // giving 2 and 4.
        EXPECT_EQ(files.size(), folder == "DEMO-GPH" ? 2u : 4u) << folder;
        for (const std::string& file : files) {
            EXPECT_EQ(ReadFileBytes(library_.File(folder + "/" + file)),
                      ReadFileBytes(single.File(folder + "/" + file)))
                << folder << "/" << file;
        }
    }
}

TEST_F(ExtractCommandTest, HelpVersionAndAWrongCommandLine) {
    const CommandRun help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // help begins and leaves the text after the usage free to change.
    EXPECT_EQ(help.out.rfind("Usage: artwheel-extract [--force] [--quiet] [--aspect] [--scale N] "
                             "[--svg]\n                        LIBRARY [OUTDIR]\n",
                             0),
              0u);
    const CommandRun version = Run({"--version"});
    EXPECT_EQ(version.out, "artwheel-extract (ArtWheel) " ARTWHEEL_VERSION "\n");
    const CommandRun misused = Run({"A.DAT", "B", "C"});
    // Status 2 is kept for a line that cannot be understood. A well-formed line whose library does
    // not exist ends with 1, as the last check shows.
    EXPECT_EQ(misused.status, 2);
    EXPECT_EQ(misused.err,
              "artwheel-extract: too many arguments: C\n"
              "Try 'artwheel-extract --help'.\n");
    const CommandRun missing = Run({library_.File("NOPE.DAT")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, Problem(library_.File("NOPE.DAT"), "no such library file"));
}

}  // namespace
