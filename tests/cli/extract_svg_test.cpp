// artwheel-extract --svg run as a user runs it: beside each PNG a drawing that librsvg renders
// back to the stored picture, for each format and with --aspect; its title from the code
// page; index.csv's svg column, which artwheel-pack reads past; and the rules of the PNGs:
// refused when it stands, replaced and tidied with --force, folder runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/svg_encode.h"
#include "common/library_format.h"
#include "tests/support/command_runs.h"
#include "tests/support/drawn_pictures.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"
#include "tests/support/svg_drawings.h"
#include "tests/support/unprivileged_child.h"

namespace {

// Nearly every test follows one path: it writes a library into library_, has Run start the extract
// program with out_ as its target, and then judges the exit status, the exact text on standard
// error and what out_ holds. The format tests go further and render each drawing, comparing it
// pixel by pixel with the picture that went into the library. Tests that run twice over one folder
// depend on the state the first run left, above all on its index.csv. The folder test also hands
// the result to the pack program, to see that the stored bytes come back.
constexpr uint8_t kHalfGrey = 128;

// Builds the whole line, newline included. A test that compares err with it for equality therefore
// also shows that nothing else was printed, while one that uses find leaves room for other lines.
std::string Problem(const std::string& file, const std::string& reason) {
    return "artwheel-extract: " + file + ": " + reason + "\n";
}

// A library of the clip-art drawings in format, PrintPartner ones at a size of their own.
struct ClipArtLibrary {
    std::string path;
    // In the order they are stored: a drawing's position here is the picture number that begins
    // its file names.
    std::vector<NamedDrawing> drawings;
};

// Has to be a multiple of 8, because MakePartnerPicture takes the width in bytes: 160 pixels are
// 20 bytes a row.
constexpr uint32_t kPartnerWidth = 160;
constexpr uint32_t kPartnerHeight = 96;

// The drawings are made first and the path is filled in last, since the library files are written
// from the drawings. Names and bitmaps go in by position, so picture i of the library is
// drawings[i].
ClipArtLibrary WriteClipArtLibrary(const std::string& directory, LibraryFormat format) {
    if (format == PrintPartner) {
        ClipArtLibrary library{{}, ClipArtDrawings(kPartnerWidth, kPartnerHeight)};
        std::vector<PartnerPicture> pictures;
        for (const NamedDrawing& drawing : library.drawings) {
            PartnerPicture picture = MakePartnerPicture(
                drawing.name, kPartnerHeight, kPartnerWidth / 8, 0);
            // Puts the drawing's own rows in place of the bitmap the helper made. They fit only
            // because the drawings were made at the same width and height that the helper was
            // given.
            picture.bitmap = drawing.drawing.rows;
            pictures.push_back(picture);
        }
        library.path = WritePartnerLibrary(directory, "CLIPART", pictures);
        return library;
    }
    // WriteSmallLibrary is told no picture size, so the drawings must be made at the size of these
    // formats, 88 by 52.
    ClipArtLibrary library{{}, ClipArtDrawings(88, 52)};
    std::vector<Bytes> pictures;
    std::vector<std::string> names;
    for (const NamedDrawing& drawing : library.drawings) {
        pictures.push_back(drawing.drawing.rows);
        names.push_back(drawing.name);
    }
    library.path = WriteSmallLibrary(directory, "CLIPART", format, pictures, names).dataPath;
    return library;
}

// Keeps libraries, output and the command's scratch files in three folders, so that a listing of
// out_ shows just what the program wrote and what the test planted there. GoogleTest makes a new
// fixture for each test, so no test sees another's files.
class ExtractSvgTest : public testing::Test {
protected:
    CommandRun Run(const std::vector<std::string>& args) {
        return RunCommand(ARTWHEEL_EXTRACT_COMMAND, scratch_, args);
    }
    // Without a name this is the output folder itself, as passed to the program; with one it is
    // the path of a file in it, as the program's messages give it.
    std::string Out(const std::string& name = "") const {
        return name.empty() ? out_.path() : out_.File(name);
    }

    TempDirectory library_;
    TempDirectory out_;
    TempDirectory scratch_;
};

struct FormatCase {
    const char* name;
    LibraryFormat format;
    std::vector<std::string> options;
    // Image rows for each stored row: 1, or 2 with --aspect, where a PrintPartner picture of 96
    // rows comes out 192 high.
    uint32_t rowRepeat;
};

class ExtractSvgFormatTest : public ExtractSvgTest,
                             public testing::WithParamInterface<FormatCase> {};

// Builds the expected index.csv line by line while it checks the drawings, and compares the whole
// file at the end, so order, line ends and every field count. A failed ASSERT stops the test
// early, before that comparison.
TEST_P(ExtractSvgFormatTest, EachDrawingRendersBackToItsPictureAndIsListed) {
    const ClipArtLibrary library = WriteClipArtLibrary(library_.path(), GetParam().format);
    std::vector<std::string> args = GetParam().options;
    args.insert(args.end(), {"--svg", library.path, Out()});
    const CommandRun run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const uint32_t repeat = GetParam().rowRepeat;
    std::string index = "index,name,file,width,height,svg\r\n";
    uint32_t matching = 0;
    uint32_t pixels = 0;
    for (size_t i = 0; i < library.drawings.size(); ++i) {
        const NamedDrawing& picture = library.drawings[i];
        SCOPED_TRACE(picture.name);
        const std::string file = std::to_string(i) + "-" + picture.name;
        // The name goes in as it is, for the field and for both file names, so the drawings' names
        // must need no quoting in CSV and no replaced characters. For partner_aspect a picture 0
        // named X would give "0,X,0-X.png,160,192,0-X.svg".
        index += std::to_string(i) + "," + picture.name + "," + file + ".png," +
                 std::to_string(picture.drawing.width) + "," +
                 std::to_string(picture.drawing.height * repeat) + "," + file + ".svg\r\n";
        const std::string svg = out_.Read(file + ".svg");
        const SvgDocument document = ReadSvgDocument(svg);
        EXPECT_TRUE(document.wellFormed);
        EXPECT_EQ(document.title, picture.name);
        GreyImage image;
        ASSERT_TRUE(RenderSvg(svg, 1, image));
        // Both sizes are ASSERTs because the loop below looks up the picture at the image's
        // coordinates, and a larger image would lead it past the picture's rows.
        ASSERT_EQ(image.width, picture.drawing.width);
        ASSERT_EQ(image.height, picture.drawing.height * repeat);
        uint32_t same = 0;
        for (uint32_t y = 0; y < image.height; ++y) {
            for (uint32_t x = 0; x < image.width; ++x) {
                // A pixel darker than half grey counts as ink, which settles the grey edges that
                // rendering leaves. Dividing y by repeat brings image rows 0 and 1 back to stored
                // row 0, and rows 2 and 3 to row 1, when repeat is 2.
                same += (image.at(x, y) < kHalfGrey) == picture.drawing.Ink(x, y / repeat);
            }
        }
        // Tracing turns pixel steps into smooth outlines, so some edge pixels may differ. Of the
        // 4576 pixels of an 88 by 52 picture at least 4439 must agree, which allows 137 to differ.
        EXPECT_GE(same, image.width * image.height * 0.97);
        matching += same;
        pixels += image.width * image.height;
    }
    // Stricter than the limit for one drawing: a few may come near 3 percent, but all of them
    // together must stay within 1 percent.
    EXPECT_GE(matching, pixels * 0.99) << matching << " of " << pixels;
    EXPECT_EQ(out_.Read("index.csv"), index);
}

// Reads back every file, index.csv among them, after each run. The two lists can be compared by
// position because List is expected to give the names in the same order both times.
TEST_P(ExtractSvgFormatTest, AnotherRunWritesTheSameBytes) {
    const ClipArtLibrary library = WriteClipArtLibrary(library_.path(), GetParam().format);
    std::vector<std::string> args = GetParam().options;
    args.insert(args.end(), {"--svg", library.path, Out()});
    ASSERT_EQ(Run(args).status, 0);
    std::vector<std::string> first;
    for (const std::string& name : out_.List()) first.push_back(out_.Read(name));
    // The first run's files still stand, and the program refuses to replace them without this
    // option.
    args.insert(args.begin(), "--force");
    ASSERT_EQ(Run(args).status, 0);
    std::vector<std::string> second;
    for (const std::string& name : out_.List()) second.push_back(out_.Read(name));
    EXPECT_EQ(first, second);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ExtractSvgFormatTest,
    testing::Values(FormatCase{"old_printshop", OldPrintShop, {}, 1},
                    FormatCase{"new_printshop", NewPrintShop, {}, 1},
                    FormatCase{"old_printmaster", OldPrintMaster, {}, 1},
                    FormatCase{"partner", PrintPartner, {}, 1},
                    FormatCase{"partner_aspect", PrintPartner, {"--aspect"}, 2}),
    ParamName());

// The name holds markup characters and two bytes above ASCII: 0x82 is é and 0xE9 is Θ in code page
// 437. A hex escape in a C++ string takes in every hex digit that follows, so the j and the >
// after the escapes also serve to end them.
TEST_F(ExtractSvgTest, TheTitleIsTheNameInUtf8WithItsMarkupEscaped) {
    const SmallLibraryPaths library = WriteSmallLibrary(
        library_.path(), "NAMES", OldPrintShop, {SmallPicture(0x18)}, {"T&J <d\x82j\xE9>"});
    ASSERT_EQ(Run({"--svg", library.dataPath, Out()}).status, 0);
    // In the file name < and > become underscores, while the ampersand and the converted letters
    // stay.
    const std::string svg = out_.Read("0-T&J _d\xC3\xA9j\xCE\x98_.svg");
    EXPECT_NE(svg.find("<title>T&amp;J &lt;d\xC3\xA9j\xCE\x98&gt;</title>"), std::string::npos)
        << svg;
    // The search above checks the escaped text as written; this checks that an XML reader gets the
    // plain name back.
    EXPECT_EQ(ReadSvgDocument(svg).title, "T&J <d\xC3\xA9j\xCE\x98>");
}

TEST_F(ExtractSvgTest, ADrawingThatStandsRefusesTheRunWithoutForce) {
    const SmallLibraryPaths library = WriteAnimalsLibrary(library_.path());
    // The second picture's drawing is the one in the way. A run that looked only when it reached
    // each file would already have written 0-CAT.png, which the listing below would show.
    out_.Write("1-DOG.svg", "mine");
    const CommandRun run = Run({"--svg", library.dataPath, Out()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, Problem(Out("1-DOG.svg"), "exists already; give --force to replace it"));
    EXPECT_EQ(out_.List(), std::vector<std::string>{"1-DOG.svg"});
    EXPECT_EQ(out_.Read("1-DOG.svg"), "mine");
    // Without --svg the drawing is none of the run's files.
    ASSERT_EQ(Run({library.dataPath, Out()}).status, 0);
    EXPECT_EQ(out_.Read("1-DOG.svg"), "mine");
}

// With --force, a drawing that is a link planted in the folder, or a file the user may not
// write, is not replaced: the run fails naming it, and what it leads to is untouched. The
// permission case runs as an ordinary user, since the superuser may write any file.
TEST_F(ExtractSvgTest, ForceNeverWritesThroughALinkNorOverAFileTheUserMayNotWrite) {
    const SmallLibraryPaths library = WriteAnimalsLibrary(library_.path());
    library_.Write("victim.svg", "victim");
    ASSERT_EQ(symlink(library_.File("victim.svg").c_str(), Out("1-DOG.svg").c_str()), 0);
    const CommandRun linked = Run({"--force", "--svg", library.dataPath, Out()});
    EXPECT_EQ(linked.status, 1);
    EXPECT_NE(linked.err.find(Problem(Out("1-DOG.svg"), "is not an ordinary file you may "
                                                        "write; it cannot be replaced")),
              std::string::npos)
        << linked.err;
    EXPECT_EQ(library_.Read("victim.svg"), "victim");
    // Removes the link itself, not the file it leads to, and so clears the name for the second
    // case.
    ASSERT_EQ(unlink(Out("1-DOG.svg").c_str()), 0);

    out_.Write("1-DOG.svg", "mine");
    chmod(Out("1-DOG.svg").c_str(), 0444);
    ASSERT_TRUE(GiveToUnprivilegedUser(library_.path()) && GiveToUnprivilegedUser(Out()) &&
                GiveToUnprivilegedUser(scratch_.path()));
    // The status and the message are checked inside the function and come back as one bool, which
    // is judged out here.
    EXPECT_TRUE(RunAsUnprivilegedUser([&] {
        const CommandRun run = Run({"--force", "--svg", library.dataPath, Out()});
        return run.status == 1 &&
               run.err.find(Problem(Out("1-DOG.svg"), "is not an ordinary file you may write; "
                                                      "it cannot be replaced")) !=
                   std::string::npos;
    }));
    EXPECT_EQ(out_.Read("1-DOG.svg"), "mine");
    // Covers both failed runs: neither wrote a PNG, another drawing or an index.
    EXPECT_EQ(out_.List(), std::vector<std::string>{"1-DOG.svg"});
}

// With --force the files an earlier index lists that this run does not write go: the
// drawings of pictures the library no longer has, and every drawing when --svg is left off,
// so that the folder holds what its index lists.
TEST_F(ExtractSvgTest, ForceRemovesTheDrawingsTheNewIndexDoesNotList) {
    std::vector<Bytes> pictures;
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
        pictures.push_back(PatternedSmallPicture(static_cast<uint8_t>(i)));
        names.push_back("P" + std::to_string(i));
    }
    const std::string library =
        WriteSmallLibrary(library_.path(), "SHRINKS", OldPrintShop, pictures, names).dataPath;
    ASSERT_EQ(Run({"--svg", library, Out()}).status, 0);
    // Written after the first run, so its index does not list this file and neither later run may
    // remove it.
    out_.Write("mine.svg", "not listed");
    pictures.resize(2);
    names.resize(2);
    // Writes the library again under the same folder and name, so the path in library now leads to
    // one with two pictures. The files of P2 and P3 are then known only from the earlier index.
    WriteSmallLibrary(library_.path(), "SHRINKS", OldPrintShop, pictures, names);
    const CommandRun again = Run({"--force", "--svg", library, Out()});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(out_.List(), (std::vector<std::string>{"0-P0.png", "0-P0.svg", "1-P1.png",
                                                     "1-P1.svg", "index.csv", "mine.svg"}));
    // The index now standing is the second run's, which lists 0-P0.svg and 1-P1.svg; that is how
    // this run knows to remove them.
    const CommandRun withoutSvg = Run({"--force", library, Out()});
    ASSERT_EQ(withoutSvg.status, 0) << withoutSvg.err;
    EXPECT_EQ(out_.List(),
              (std::vector<std::string>{"0-P0.png", "1-P1.png", "index.csv", "mine.svg"}));
}

TEST_F(ExtractSvgTest, APictureWithoutAreaGetsNeitherFile) {
    // Height 0 and 2 bytes a row make a picture of 16 by 0 pixels. It is reported, but the run
    // still ends with status 0.
    PartnerPicture flat = MakePartnerPicture("FLAT", 0, 2, 1);
    const std::string gph = WritePartnerLibrary(
        library_.path(), "FLATS", {MakePartnerPicture("SHIP", 4, 2, 1), flat});
    const CommandRun run = Run({"--svg", gph, Out()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, Problem(gph, "picture 1 (FLAT) has no area; no PNG or SVG written"));
    EXPECT_EQ(out_.List(), (std::vector<std::string>{"0-SHIP.png", "0-SHIP.svg", "index.csv"}));
    // The picture without area keeps its line, and so its number, with its size given and both
    // file fields empty.
    EXPECT_EQ(out_.Read("index.csv"),
              "index,name,file,width,height,svg\r\n0,SHIP,0-SHIP.png,16,4,0-SHIP.svg\r\n"
              "1,FLAT,,16,0,\r\n");
}

// A folder run writes the drawings into each library's folder, and artwheel-pack --all takes
// the images back by the names the index gives, passing over the drawings it lists (and
// naming any other file it skips).
TEST_F(ExtractSvgTest, AFolderRunDrawsEveryLibraryAndPackReadsPastTheDrawings) {
    WriteAnimalsLibrary(library_.path(), NewPrintShop);
    WriteSmallLibrary(library_.path(), "TOOLS", OldPrintShop, {SmallPicture(0x3C)}, {"SAW"});
    const CommandRun run = Run({"--all", "--svg", library_.path(), Out()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(out_.List("ANIMALS"),
              (std::vector<std::string>{"0-CAT.png", "0-CAT.svg", "1-DOG.png", "1-DOG.svg",
                                        "2-OWL.png", "2-OWL.svg", "index.csv"}));
    EXPECT_EQ(out_.List("TOOLS"),
              (std::vector<std::string>{"0-SAW.png", "0-SAW.svg", "index.csv"}));
    // No index lists this file, so pack names it as skipped. The listed drawings are passed over
    // silently, which is why one line is all that standard error may hold.
    out_.Write("TOOLS/stray.svg", "<svg/>");
    TempDirectory packed;
    const CommandRun pack =
        RunCommand(ARTWHEEL_PACK_COMMAND, scratch_, {"--all", Out(), packed.path()});
    ASSERT_EQ(pack.status, 0) << pack.err;
    EXPECT_EQ(pack.err,
              "artwheel-pack: " + out_.File("TOOLS/stray.svg") + ": skipped: not a .png image\n");
    // The pixels must survive the way through PNG byte for byte. The format does not come back:
    // ANIMALS was written as NewPrintShop, and this run of pack makes a .DAT file of it.
    EXPECT_EQ(ReadFileBytes(packed.File("ANIMALS.DAT")), Concatenated(ThreePatternedPictures()));
    EXPECT_EQ(ReadFileBytes(packed.File("TOOLS.NAM")), NamesFileBytes({"SAW"}, 0));
}

// The settings --help names are the ones the drawings are traced with.
TEST_F(ExtractSvgTest, HelpGivesTheTracingSettings) {
    const CommandRun help = Run({"--help"});
    ASSERT_EQ(help.status, 0);
    char settings[128];
    std::snprintf(settings, sizeof settings, "potrace with turdsize %d", kTraceSpeckArea);
    EXPECT_NE(help.out.find(settings), std::string::npos) << help.out;
    // %g drops trailing zeros, so 1.0 is looked for as 1. The bracket here and the semicolon below
    // end the number, so that a longer one beginning with the same digits does not match.
    std::snprintf(settings, sizeof settings, "alphamax %g (", kTraceCornerThreshold);
    EXPECT_NE(help.out.find(settings), std::string::npos) << help.out;
    std::snprintf(settings, sizeof settings, "opticurve on and opttolerance %g;",
                  kTraceCurveTolerance);
    EXPECT_NE(help.out.find(settings), std::string::npos) << help.out;
}

}  // namespace
