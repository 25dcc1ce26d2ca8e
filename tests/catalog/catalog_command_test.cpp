// artwheel-catalog run as a user runs it: the pictures are the files artwheel-extract writes,
// every file the page links is there, a catalog in place is replaced only with --force and
// stays whole when a new one fails, nothing is written through a link, a library an
// interrupted delete left is refused and left out, and the command line's answers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/command_runs.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"
#include "tests/support/unprivileged_child.h"

namespace {

// The whole line the program prints to its error output, newline included. Tests that compare it
// with all of err by equality also prove that nothing else was reported.
std::string Problem(const std::string& file, const std::string& reason) {
    return "artwheel-catalog: " + file + ": " + reason + "\n";
}

// Undoes the percent escapes of a URL so that the result can be looked up as a file on disk. In
// "WREN%20100%25.png" the "%20" is read as hexadecimal 20, a space, and "%25" becomes a percent
// sign, giving "WREN 100%.png". A decoded percent sign is not looked at again.
std::string Unescaped(const std::string& url) {
    std::string path;
    for (size_t i = 0; i < url.size(); ++i) {
        // An escape needs two characters after the percent sign; one nearer the end is copied as
        // it stands. Two characters that do not begin a hexadecimal number make std::stoi throw,
        // which fails the test.
        if (url[i] == '%' && i + 2 < url.size()) {
            path += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            // With the loop's own step this passes all three characters of the escape.
            i += 2;
        } else {
            path += url[i];
        }
    }
    return path;
}

// The files the page's images and links name, relative to the page.
std::set<std::string> LinkedFiles(const std::string& page) {
    // A set, because a picture's file is named twice, by the link around it and by the image
    // itself, and must count once.
    std::set<std::string> files;
    // Matches relative addresses in src and href alone. A drawing's data-svg attribute is not
    // matched, so the counts stay those of the pictures whether or not the catalog was made with
    // --svg.
    const std::regex link("(?:src|href)=\"\\./([^\"]+)\"");
    for (auto at = std::sregex_iterator(page.begin(), page.end(), link);
         at != std::sregex_iterator(); ++at) {
        files.insert(Unescaped((*at)[1].str()));
    }
    return files;
}

// Each test gets a fresh fixture, so it starts with three empty folders of its own: one for the
// libraries, one for the catalog and one handed to RunCommand.
class CatalogCommandTest : public testing::Test {
protected:
    // A limitBytes other than 0 bounds how large a file the run may write, which lets a test make
    // a write fail partway through a catalog.
    CommandRun Run(const std::vector<std::string>& args, long limitBytes = 0) {
        return RunCommand(ARTWHEEL_CATALOG_COMMAND, scratch_, args, limitBytes);
    }
    // Without a name this is the catalog's folder itself, as given on the command line; with one,
    // the path of that file in it, as the messages show it.
    std::string Out(const std::string& name = "") const {
        return name.empty() ? out_.path() : out_.File(name);
    }
    // One library of each of three formats, five pictures in all: three animals, one bird and one
    // ship. The counts 5, 3 and 2 in the tests below come from here. The bird's name holds a space
    // and a percent sign, so its file is reached only if the page escapes both.
    void WriteLibraries() {
        WriteAnimalsLibrary(library_.path(), OldPrintShop);
        WriteSmallLibrary(library_.path(), "BIRDS", NewPrintShop, {PatternedSmallPicture(4)},
                          {"WREN 100%"});
        WritePartnerLibrary(library_.path(), "SHIPS", {MakePartnerPicture("SHIP", 4, 2, 1)});
    }
    // Every file the page names stands beside it, and the page shows n pictures.
    void ExpectWholeCatalog(size_t pictures) {
        const std::string page = out_.Read("index.html");
        const std::set<std::string> files = LinkedFiles(page);
        // Equality, not just presence: a picture missing from the page, or a link left over from
        // another run, changes the number of distinct files.
        EXPECT_EQ(files.size(), pictures);
        for (const std::string& file : files) EXPECT_TRUE(out_.Has(file)) << file;
    }

    TempDirectory library_;
    TempDirectory out_;
    TempDirectory scratch_;
};

TEST_F(CatalogCommandTest, ItsPicturesAreTheFilesArtwheelExtractWrites) {
    WriteLibraries();
    const CommandRun catalog = Run({"--jobs", "1", library_.path(), Out()});
    ASSERT_EQ(catalog.status, 0) << catalog.err;
    EXPECT_EQ(catalog.err, "");
    TempDirectory extracted;
    const CommandRun extract = RunCommand(ARTWHEEL_EXTRACT_COMMAND, scratch_,
                                          {"--all", library_.path(), extracted.path()});
    ASSERT_EQ(extract.status, 0) << extract.err;
    // The same library folders must exist on both sides, so the loop below cannot pass by leaving
    // one out.
    EXPECT_EQ(out_.List("pictures-a"), extracted.List());
    for (const std::string& library : extracted.List()) {
        std::vector<std::string> files = out_.List("pictures-a/" + library);
        // The catalog keeps each library's piece of the page beside its pictures. artwheel-extract
        // writes no such file, so it is taken out before the lists are compared; what remains,
        // index.csv included, must match byte for byte.
        std::erase(files, "catalog-section.html");
        EXPECT_EQ(files, extracted.List(library));
        for (const std::string& file : files) {
            const std::string name = library + "/" + file;
            EXPECT_EQ(out_.Read("pictures-a/" + name), extracted.Read(name)) << name;
        }
    }
    ExpectWholeCatalog(5);
    const std::string page = out_.Read("index.html");
    // The file is "0-WREN 100%.png": the space becomes %20 and the percent sign %25.
    EXPECT_NE(page.find("./pictures-a/BIRDS-POG/0-WREN%20100%25.png"), std::string::npos);
    // Any number of jobs gives the same page.
    TempDirectory eight;
    ASSERT_EQ(Run({"--jobs=8", library_.path(), eight.path()}).status, 0);
    EXPECT_EQ(eight.Read("index.html"), page);
}

TEST_F(CatalogCommandTest, SaysWhatItWroteUnlessQuiet) {
    WriteLibraries();
    const CommandRun quiet = Run({"--quiet", library_.path(), Out()});
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    // The quiet run has already put a page here, so without --force this one would be refused.
    const CommandRun told = Run({"--force", library_.path(), Out()});
    EXPECT_EQ(told.status, 0) << told.err;
    // Only the end of the output is fixed; anything printed before the closing line is allowed.
    EXPECT_TRUE(told.out.ends_with(Out("index.html") + ": 5 pictures of 3 libraries\n"))
        << told.out;
}

TEST_F(CatalogCommandTest, GoesIntoAFolderOfTheLibrariesFolderByDefault) {
    WriteLibraries();
    const CommandRun first = Run({library_.path()});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(library_.Has("catalog/index.html"));
    // The catalog's own folder is no library of the next run.
    const CommandRun again = Run({"--force", library_.path()});
    EXPECT_EQ(again.status, 0) << again.err;
    // Had the catalog folder been taken for a library or a broken one, a message would stand here.
    EXPECT_EQ(again.err, "");
}

// Each run writes into the picture folder the page in place does not show, so the old
// page's files stand untouched until the new page replaces it.
TEST_F(CatalogCommandTest, ACatalogInPlaceIsReplacedOnlyWithForceAndFromTheOtherFolder) {
    WriteLibraries();
    ASSERT_EQ(Run({library_.path(), Out()}).status, 0);
    const std::string first = out_.Read("index.html");
    ASSERT_NE(first.find("data-pictures=\"pictures-a\""), std::string::npos);

    const CommandRun refused = Run({library_.path(), Out()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              Problem(Out("index.html"), "exists already; give --force to replace it"));
    EXPECT_EQ(out_.Read("index.html"), first);
    // No pictures-b: the refusal leaves no half-made folder behind.
    EXPECT_EQ(out_.List(), (std::vector<std::string>{"index.html", "pictures-a"}));

    ASSERT_EQ(Run({"--force", library_.path(), Out()}).status, 0);
    EXPECT_NE(out_.Read("index.html").find("data-pictures=\"pictures-b\""), std::string::npos);
    ExpectWholeCatalog(5);

    // A picture gone from the library goes from the folder used again.
    WriteSmallLibrary(library_.path(), "ANIMALS", OldPrintShop, {PatternedSmallPicture(1)},
                      {"CAT"});
    ASSERT_EQ(Run({"--force", library_.path(), Out()}).status, 0);
    EXPECT_NE(out_.Read("index.html").find("data-pictures=\"pictures-a\""), std::string::npos);
    // The third run goes back to pictures-a, which still held the three animals of the first. The
    // exact list shows that the two others were cleared out, not merely left unlinked.
    EXPECT_EQ(out_.List("pictures-a/ANIMALS-DAT"),
              (std::vector<std::string>{"0-CAT.png", "catalog-section.html", "index.csv"}));
    // One animal, one bird and one ship.
    ExpectWholeCatalog(3);
}

TEST_F(CatalogCommandTest, ANewCatalogThatFailsLeavesTheOldOneWhole) {
    WriteLibraries();
    ASSERT_EQ(Run({library_.path(), Out()}).status, 0);
    const std::string first = out_.Read("index.html");
    // Pictures and sections fit under the limit; the page does not.
    const CommandRun failed = Run({"--force", library_.path(), Out()}, 4096);
    EXPECT_EQ(failed.status, 1);
    // Searched for rather than compared whole, so other lines in the error output do not matter.
    EXPECT_NE(failed.err.find(Problem(Out("index.html"),
                                      "writing failed (File too large); the catalog in place "
                                      "stays")),
              std::string::npos)
        << failed.err;
    EXPECT_EQ(out_.Read("index.html"), first);
    // The old page still names pictures-a, and each file it links must still be there.
    ExpectWholeCatalog(5);
    // The failed run's pictures-b stays behind. The page in place does not show it, so the next
    // run may use it again.
    EXPECT_EQ(out_.List(), (std::vector<std::string>{"index.html", "pictures-a", "pictures-b"}));
    // Run again, it finishes.
    EXPECT_EQ(Run({"--force", library_.path(), Out()}).status, 0);
    ExpectWholeCatalog(5);
}

// A link standing in the catalog's folder before the program runs, and the reason the program must
// give for refusing it.
struct PlantedLink {
    const char* name;
    const char* linkName;  // in the catalog's folder
    bool toFolder;
    const char* reason;
};

class CatalogLinkTest : public CatalogCommandTest,
                        public testing::WithParamInterface<PlantedLink> {};

// The link leads to a folder outside the catalog holding one known file. Writing through a link to
// the folder would add names to it, and writing through a link to the file would change its text,
// so the list and the text are both checked.
TEST_P(CatalogLinkTest, NothingIsWrittenThroughALinkInTheCatalog) {
    WriteLibraries();
    TempDirectory victim;
    victim.Write("file", "mine");
    const std::string target = GetParam().toFolder ? victim.path() : victim.File("file");
    ASSERT_EQ(symlink(target.c_str(), Out(GetParam().linkName).c_str()), 0);
    // --force is given so that the refusal comes from the link and not from a page already being
    // there.
    const CommandRun run = Run({"--force", library_.path(), Out()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, Problem(Out(GetParam().linkName), GetParam().reason));
    EXPECT_EQ(victim.List(), std::vector<std::string>{"file"});
    EXPECT_EQ(victim.Read("file"), "mine");
}

// With no page in place a run writes to pictures-a, so that is the folder name to plant. The
// page's link points to a file and the folder's to a folder, so that each is of the kind the
// program expects to find there.
INSTANTIATE_TEST_SUITE_P(
    Links, CatalogLinkTest,
    testing::Values(
        PlantedLink{"page", "index.html", false,
                    "is not an ordinary file you may write; it cannot be replaced"},
        PlantedLink{"picture_folder", "pictures-a", true,
                    "is a link or a file, not a folder; nothing is written through it"}),
    ParamName());

TEST_F(CatalogCommandTest, ALibraryAnInterruptedDeleteLeftIsRefusedAndLeftOut) {
    WriteLibraries();
    // Stands beside the whole ANIMALS.DAT that WriteLibraries made. Even so, the library must be
    // left out entirely rather than shown from the .DAT file.
    WriteFileBytes(library_.File("ANIMALS.DA$"),
                   DataFileBytes(OldPrintShop, ThreePatternedPictures()));
    const CommandRun run = Run({"--quiet", library_.path(), Out()});
    // The status reports the refused library although a page of the other two was written.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, Problem(library_.File("ANIMALS.DA$"),
                               "an interrupted delete stands here; loading the library in "
                               "ArtWheel finishes or undoes it"));
    const std::string page = out_.Read("index.html");
    EXPECT_EQ(page.find("ANIMALS"), std::string::npos);
    EXPECT_NE(page.find("<h2>BIRDS.POG "), std::string::npos);
    ExpectWholeCatalog(2);
}

// With --svg each picture's drawing is written as artwheel-extract --svg writes it, and the
// page offers it; without, none is.
TEST_F(CatalogCommandTest, WritesAndOffersTheDrawingsWithSvg) {
    WriteLibraries();
    // The plain catalog fills pictures-a, so the run with --svg below goes to pictures-b.
    ASSERT_EQ(Run({library_.path(), Out()}).status, 0);
    EXPECT_EQ(out_.Read("index.html").find("data-svg=\""), std::string::npos);
    const CommandRun drawn = Run({"--force", "--svg", "--jobs", "1", library_.path(), Out()});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    TempDirectory extracted;
    ASSERT_EQ(RunCommand(ARTWHEEL_EXTRACT_COMMAND, scratch_,
                         {"--all", "--svg", library_.path(), extracted.path()})
                  .status,
              0);
    EXPECT_EQ(out_.Read("pictures-b/ANIMALS-DAT/1-DOG.svg"), extracted.Read("ANIMALS-DAT/1-DOG.svg"));
    const std::string page = out_.Read("index.html");
    // LinkedFiles does not see data-svg, so the drawings are gathered here in the same way.
    const std::regex drawing("data-svg=\"\\./([^\"]+)\"");
    std::set<std::string> drawings;
    for (auto at = std::sregex_iterator(page.begin(), page.end(), drawing);
         at != std::sregex_iterator(); ++at) {
        drawings.insert(Unescaped((*at)[1].str()));
    }
    EXPECT_EQ(drawings.size(), 5u);
    for (const std::string& file : drawings) EXPECT_TRUE(out_.Has(file)) << file;
    EXPECT_EQ(drawings.count("pictures-b/ANIMALS-DAT/1-DOG.svg"), 1u);
}

// Run as an ordinary user, because the superuser may write any file whatever its mode.
TEST_F(CatalogCommandTest, APageTheUserMayNotWriteIsNotReplaced) {
    WriteLibraries();
    ASSERT_EQ(Run({library_.path(), Out()}).status, 0);
    const std::string first = out_.Read("index.html");
    chmod(Out("index.html").c_str(), 0444);
    // The user is given the folders too, so the page's mode is the one obstacle. Whoever may write
    // a folder can rename another file over a read-only one in it, so the refusal has to come from
    // looking at the page itself.
    ASSERT_TRUE(GiveToUnprivilegedUser(library_.path()) && GiveToUnprivilegedUser(Out()) &&
                GiveToUnprivilegedUser(scratch_.path()));
    // The checks are folded into the returned bool, and the EXPECT_TRUE around the call turns it
    // into this test's result.
    EXPECT_TRUE(RunAsUnprivilegedUser([&] {
        const CommandRun run = Run({"--force", library_.path(), Out()});
        return run.status == 1 &&
               run.err == Problem(Out("index.html"),
                                  "is not an ordinary file you may write; it cannot be replaced");
    }));
    EXPECT_EQ(out_.Read("index.html"), first);
    EXPECT_EQ(out_.List(), (std::vector<std::string>{"index.html", "pictures-a"}));
}

struct MisusedLine {
    const char* name;
    std::vector<std::string> args;
    const char* problem;
};

class CatalogMisuseTest : public CatalogCommandTest,
                          public testing::WithParamInterface<MisusedLine> {};

TEST_P(CatalogMisuseTest, AWrongCommandLineIsNamedWithStatusTwo) {
    const CommandRun run = Run(GetParam().args);
    EXPECT_EQ(run.status, 2);
    // Only the first line is compared, so further lines of advice may follow it. Without a
    // newline, find gives npos and the whole text is compared.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              std::string("artwheel-catalog: ") + GetParam().problem);
    EXPECT_EQ(out_.List(), std::vector<std::string>{});
}

// An option is not an operand, so --force alone still lacks its folder. Of three operands the
// message names the third, the first one too many.
INSTANTIATE_TEST_SUITE_P(
    Lines, CatalogMisuseTest,
    testing::Values(MisusedLine{"all", {"--all", "x"},
                                "--all is not needed: a catalog is always of a whole folder"},
                    MisusedLine{"no_folder", {"--force"}, "no FOLDER given"},
                    MisusedLine{"three_operands", {"a", "b", "c"}, "too many arguments: c"}),
    ParamName());

TEST_F(CatalogCommandTest, HelpDescribesTheProgram) {
    const CommandRun help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind from position 0 can match only at the very start, so this tests that the help begins
    // with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: artwheel-catalog [--force] [--quiet] [--svg] [--jobs N] "
                             "FOLDER [OUTDIR]\n",
                             0),
              0u);
    EXPECT_NE(help.out.find("catalog in FOLDER"), std::string::npos);
}

}  // namespace
