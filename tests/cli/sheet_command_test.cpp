// The artwheel-sheet command, run as a user runs it: its exit status and what it says on
// standard output and standard error, for one library, for a folder of them, and its sheet
// against the one that Export Library to BMP writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/export/export_test_fixture.h"
#include "tests/support/command_runs.h"
#include "tests/support/killed_append.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"

namespace {

// Runs the built command as a separate process over libraries made in temporary folders, then
// checks its exit status, what it printed and which files it left. RunSheetCommand starts the
// process for tests of plain output, and StandardErrorOnATerminal starts it by hand where standard
// error has to be a terminal. The expected status is 0 for success, 1 when a library or sheet
// failed and 2 for a misused command line. Where a test runs the command twice, the order matters:
// sheets from the first run stand in the way of the second unless they are removed or --force is
// given.
CommandRun RunSheetCommand(const TempDirectory& scratch, const std::vector<std::string>& args) {
    return RunCommand(ARTWHEEL_SHEET_COMMAND, scratch, args);
}

// Builds the whole line, newline included, so that a comparison by equality also proves nothing
// else was printed.
std::string Problem(const std::string& file, const std::string& reason) {
    return "artwheel-sheet: " + file + ": " + reason + "\n";
}

// Libraries go in directory_, while the runner gets scratch_ for itself, so that nothing it may
// put there can show up in the listings of directory_ that the tests compare.
class SheetCommandTest : public testing::Test {
protected:
    CommandRun Run(const std::vector<std::string>& args) { return RunSheetCommand(scratch_, args); }

    TempDirectory directory_;
    TempDirectory scratch_;
};

TEST_F(SheetCommandTest, HelpAndVersionGoToStandardOutput) {
    const CommandRun help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the very start, so a result of 0 means the text
    // begins with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: artwheel-sheet [--force] [--quiet] LIBRARY [OUTPUT]\n", 0),
              0u);
    EXPECT_NE(help.out.find("--all FOLDER [OUTDIR]"), std::string::npos);
    EXPECT_EQ(help.err, "");
    const CommandRun version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "artwheel-sheet (ArtWheel) " ARTWHEEL_VERSION "\n");
}

struct MisuseCase {
    const char* name;
    std::vector<std::string> args;
    const char* problem;
};

// None of the operands named here exists on disk, so status 2 also shows that the command line is
// judged before any file is looked for. With three operands it is the third, the first one too
// many, that is named.
const MisuseCase kMisuseCases[] = {
    {"nothing", {}, "no LIBRARY given"},
    {"folder_missing", {"--all"}, "no FOLDER given"},
    {"unknown_option", {"--loud", "X.DAT"}, "unknown option --loud"},
    {"three_operands", {"A.DAT", "B.BMP", "C.BMP"}, "too many arguments: C.BMP"},
};

class SheetMisuseTest : public SheetCommandTest, public testing::WithParamInterface<MisuseCase> {};

TEST_P(SheetMisuseTest, ExitsWithTwoAndPointsToHelp) {
    const CommandRun run = Run(GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "artwheel-sheet: " + std::string(GetParam().problem) +
                           "\nTry 'artwheel-sheet --help'.\n");
}

INSTANTIATE_TEST_SUITE_P(CommandLines, SheetMisuseTest, testing::ValuesIn(kMisuseCases),
                         ParamName());

TEST_F(SheetCommandTest, WritesBesideTheDataFileUnderItsStoredName) {
    const SmallLibraryPaths library = WriteAnimalsLibrary(directory_.path(), NewPrintShop);
    // The lower-case spelling of the names file must still lead to the library, and the sheet
    // takes its name from the stored file, not from this argument.
    const CommandRun run = Run({directory_.File("animals.pnm")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string sheet = directory_.File("ANIMALS.BMP");
    // The data file is named as stored, not as the names file's spelling would give it.
    EXPECT_EQ(run.out, sheet + ": 3 pictures from " + directory_.File("ANIMALS.POG") + "\n");
    // The size of a sheet of three pictures, used throughout these tests: 62 + 9504 * 2 = 19070
    // bytes.
    EXPECT_EQ(ReadFileBytes(sheet).size(), 19070u);
}

TEST_F(SheetCommandTest, ReplacesAnExistingSheetOnlyWithForce) {
    const SmallLibraryPaths library = WriteAnimalsLibrary(directory_.path());
    const std::string sheet = directory_.File("OUT.BMP");
    // The earlier file has to pass as a BMP, because even with --force the command refuses to
    // replace a file that is not one.
    directory_.Write("OUT.BMP", export_test::kEarlierSheet);

    // The refused run comes first: once the forced run has replaced the earlier sheet, there would
    // be nothing left to show that a refusal keeps it.
    const CommandRun refused = Run({library.dataPath, sheet});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, Problem(sheet, "exists already; give --force to replace it"));
    EXPECT_EQ(directory_.Read("OUT.BMP"), export_test::kEarlierSheet);

    const CommandRun forced = Run({"--force", library.dataPath, sheet});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(ReadFileBytes(sheet).size(), 19070u);
    // The exact listing also shows that the replacement left no temporary file beside the sheet.
    EXPECT_EQ(directory_.List(),
              (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM", "OUT.BMP"}));
}

struct ProblemCase {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the test's directory
    std::string file;               // the file named, under the directory
    const char* reason;
};

// Each case relies on a file that the test body sets up, or on its absence: NOPE.DAT and the
// folder NO are never made. For a missing output folder the message names the folder, not the
// sheet. The link case gives --force so that the refusal cannot be the one for a sheet that exists
// already.
const ProblemCase kProblemCases[] = {
    {"missing_library", {"@/NOPE.DAT"}, "NOPE.DAT", "no such picture-data file"},
    {"missing_names_file", {"@/HALF.SHP"}, "HALF.SDR", "no such names file"},
    {"print_partner_library", {"@/SHIP.GPH"}, "SHIP.GPH",
     "an \"Old PrintPartner\" library has no contact sheet; only \"Old PrintShop\", \"New "
     "PrintShop\" and \"Old PrintMaster\" libraries do"},
    {"output_folder_missing", {"@/ANIMALS.DAT", "@/NO/OUT.BMP"}, "NO",
     "no such folder; no sheet written"},
    {"output_a_folder", {"@/ANIMALS.DAT", "@/FOLDER.BMP"}, "FOLDER.BMP",
     "is not an ordinary file; no sheet can replace it"},
    {"output_a_link_to_a_library_file", {"--force", "@/ANIMALS.DAT", "@/SELF.BMP"}, "SELF.BMP",
     "is a file of the library itself"},
};

class SheetProblemTest : public SheetCommandTest, public testing::WithParamInterface<ProblemCase> {
};

TEST_P(SheetProblemTest, NamesTheFileAndTheReasonAndExitsWithOne) {
    WriteAnimalsLibrary(directory_.path());
    // Only the data file is written, so that the library lacks its names file HALF.SDR.
    WriteFileBytes(directory_.File("HALF.SHP"), DataFileBytes(OldPrintMaster, {SmallPicture()}));
    WritePartnerLibrary(directory_.path(), "SHIP", {MakePartnerPicture("SHIP", 4, 2, 1)});
    directory_.MakeDirectory("FOLDER.BMP");
    // A relative link target is resolved from the link's own folder, so SELF.BMP leads to the
    // names file of the very library being drawn.
    symlink("ANIMALS.NAM", directory_.File("SELF.BMP").c_str());
    // Taken after the whole setup, so any later difference is the command's doing. It compares
    // names only, not contents.
    const std::vector<std::string> before = directory_.List();

    std::vector<std::string> args;
    for (std::string arg : GetParam().args) {
        // Only the "@" is dropped and the slash stays: "@/NOPE.DAT" becomes the directory's path
        // followed by "/NOPE.DAT". Options such as --force pass through unchanged.
        if (arg[0] == '@') arg = directory_.path() + arg.substr(1);
        args.push_back(arg);
    }
    const CommandRun run = Run(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, Problem(directory_.File(GetParam().file), GetParam().reason));
    EXPECT_EQ(directory_.List(), before);
}

INSTANTIATE_TEST_SUITE_P(Problems, SheetProblemTest, testing::ValuesIn(kProblemCases),
                         ParamName());

TEST_F(SheetCommandTest, WritesASheetForEverySmallPictureLibraryOfAFolder) {
    WriteSmallLibrary(directory_.path(), "BIRDS", NewPrintShop, ThreePatternedPictures(),
                      {"ROBIN", "WREN", "OWL"});
    WriteSmallLibrary(directory_.path(), "fish", OldPrintMaster, ThreePatternedPictures(),
                      {"COD", "EEL", "RAY"});
    WriteAnimalsLibrary(directory_.path(), OldPrintShop);
    WriteAnimalsLibrary(directory_.path(), NewPrintShop);
    WritePartnerLibrary(directory_.path(), "SHIPS", {MakePartnerPicture("SHIP", 4, 2, 1)});
    TempDirectory sheets;

    const CommandRun run = Run({"--all", directory_.path(), sheets.path()});
    // A library of a kind that has no contact sheet is skipped with a note and does not make the
    // run fail.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err,
              Problem(directory_.File("SHIPS.GPH"),
                      "skipped: an \"Old PrintPartner\" library has no contact sheet"));
    // Two libraries called ANIMALS keep their whole data file names.
    EXPECT_EQ(sheets.List(), (std::vector<std::string>{"ANIMALS.DAT.BMP", "ANIMALS.POG.BMP",
                                                       "BIRDS.BMP", "fish.BMP"}));
    // Searched for rather than compared whole, because standard output holds a line for each of
    // the four sheets.
    EXPECT_NE(run.out.find(sheets.File("fish.BMP") + ": 3 pictures from " +
                           directory_.File("fish.SHP") + "\n"),
              std::string::npos);
    for (const std::string& name : sheets.List()) {
        EXPECT_EQ(ReadFileBytes(sheets.File(name)).size(), 19070u) << name;
    }

    // Again: every sheet exists now, and only --force replaces them.
    const CommandRun again = Run({"--all", directory_.path(), sheets.path()});
    EXPECT_EQ(again.status, 1);
    // The skipped library and the other sheets are reported in the same text, so only this one
    // message is looked for.
    EXPECT_NE(again.err.find(Problem(sheets.File("BIRDS.BMP"),
                                     "exists already; give --force to replace it")),
              std::string::npos);
    EXPECT_EQ(Run({"--all", "--force", directory_.path(), sheets.path()}).status, 0);
}

TEST_F(SheetCommandTest, FolderRunGoesOnPastABrokenLibraryAndFails) {
    WriteAnimalsLibrary(directory_.path());
    // A names file without its data file still counts as a library, one that fails. LOST sorts
    // after ANIMALS; the next test covers the opposite order.
    WriteFileBytes(directory_.File("LOST.NAM"), NamesFileBytes({"A"}));
    // With no OUTDIR the sheets go into the library folder itself.
    const CommandRun run = Run({"--all", directory_.path()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, Problem(directory_.File("LOST.DAT"), "no such picture-data file"));
    EXPECT_TRUE(directory_.Has("ANIMALS.BMP"));

    // A folder with nothing to draw is a failure, not an empty success.
    TempDirectory empty;
    const CommandRun none = Run({"--all", empty.path()});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, Problem(empty.path(), "no small-picture library in the folder"));
}

// A failure anywhere in the run fails it, even when the library that sorts last succeeds.
TEST_F(SheetCommandTest, FolderRunFailsWhenTheFirstLibraryFailsAndTheLastSucceeds) {
    // AAA sorts before ANIMALS, so the failure comes first and the later success must not
    // overwrite it in the exit status.
    WriteFileBytes(directory_.File("AAA.NAM"), NamesFileBytes({"A"}));  // no picture-data file
    WriteAnimalsLibrary(directory_.path());
    const CommandRun run = Run({"--all", directory_.path()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, Problem(directory_.File("AAA.DAT"), "no such picture-data file"));
    EXPECT_EQ(run.out, directory_.File("ANIMALS.BMP") + ": 3 pictures from " +
                           directory_.File("ANIMALS.DAT") + "\n");
}

// However many jobs run at once, a folder run writes the same sheets and says the same
// things in the same order: the folder's.
TEST_F(SheetCommandTest, FolderRunGivesTheSameFilesAndMessagesWithOneJobOrEight) {
    for (int i = 0; i < 24; ++i) {
        // Counting from 100 keeps every number three digits long, so that the order of the names
        // is also the order of i; L2 would sort after L10.
        const std::string base = "L" + std::to_string(100 + i);
        // True for i = 2, 7, 12, 17 and 22: five broken libraries spread among the good ones,
        // which leaves 24 - 5 = 19 sheets.
        if (i % 5 == 2) {
            WriteFileBytes(directory_.File(base + ".NAM"), NamesFileBytes({"LOST"}));
            continue;
        }
        // The formats take turns by i % 3; the count of 19 sheets holds only if the values 0, 1
        // and 2 are all formats that have a contact sheet.
        WriteSmallLibrary(directory_.path(), base, static_cast<LibraryFormat>(i % 3),
                          {PatternedSmallPicture(static_cast<uint8_t>(i))}, {base});
    }
    std::vector<CommandRun> runs;
    std::vector<std::vector<Bytes>> sheets;
    // Both runs share one output folder, because its path appears in the messages that are
    // compared below.
    TempDirectory out;
    for (const char* jobs : {"1", "8"}) {
        runs.push_back(Run({"--jobs", jobs, "--all", directory_.path(), out.path()}));
        const std::vector<std::string> listed = out.List();
        EXPECT_EQ(listed.size(), 19u);
        EXPECT_EQ(listed.front(), "L100.BMP");
        sheets.emplace_back();
        for (const std::string& name : listed) {
            sheets.back().push_back(ReadFileBytes(out.File(name)));
            // Removed once read, or the second run, which has no --force, would refuse every sheet
            // as existing already.
            std::filesystem::remove(out.File(name));
        }
    }
    EXPECT_EQ(runs[0].status, 1);
    EXPECT_EQ(runs[1].status, runs[0].status);
    EXPECT_EQ(runs[1].out, runs[0].out);
    EXPECT_EQ(runs[1].err, runs[0].err);
    EXPECT_EQ(sheets[1], sheets[0]);
    // L102, from i = 2, is the first broken library, so its message must open standard error even
    // when eight jobs finish out of order.
    EXPECT_EQ(runs[0].err.rfind(Problem(directory_.File("L102.DAT"), "no such picture-data file"), 0), 0u);
}

// What the command writes to standard error when that is a terminal (standard output
// goes nowhere): the bytes as the terminal got them.
std::string StandardErrorOnATerminal(const std::vector<std::string>& args) {
    // O_NOCTTY keeps the new terminal from becoming the test process's own controlling terminal.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    // The terminal's other side can be opened only after grantpt and unlockpt. On failure the
    // returned text matches none of the callers' expectations, so their tests fail and show it.
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return "no terminal";
    // Copied at once, since ptsname returns a pointer to storage that a later call may overwrite.
    const std::string device = ptsname(terminal);
    // The pointers lead into args, which outlives the call. The list is built before fork, so the
    // child has no memory to allocate before execv.
    std::vector<char*> argv{const_cast<char*>(ARTWHEEL_SHEET_COMMAND)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // A new session cuts the child off from the terminal the tests themselves were started on.
        setsid();
        const int side = open(device.c_str(), O_RDWR);
        const int nowhere = open("/dev/null", O_WRONLY);
        // Only standard error goes to the terminal; the lines about finished sheets go to
        // /dev/null and cannot mix with the progress line.
        dup2(side, STDERR_FILENO);
        dup2(nowhere, STDOUT_FILENO);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit ends the child without flushing output buffers or
        // running exit handlers copied from the test process.
        _exit(127);
    }
    std::string seen;
    char buffer[4096];
    // Reads until the child's side of the terminal is closed, when read gives 0 or, on Linux, an
    // error. This comes before waitpid because a child that filled the terminal's buffer would
    // wait for a reader and never exit.
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) seen.append(buffer, got);
    waitpid(child, nullptr, 0);
    close(terminal);
    return seen;
}

// On a terminal a folder run shows how far it has come on one line that it rewrites, puts
// each message on a line of its own, and leaves no progress behind.
TEST_F(SheetCommandTest, FolderRunShowsItsProgressOnATerminal) {
    WriteFileBytes(directory_.File("AAA.NAM"), NamesFileBytes({"A"}));
    WriteAnimalsLibrary(directory_.path());
    WriteSmallLibrary(directory_.path(), "ZOO", OldPrintShop, {SmallPicture()}, {"Z"});
    const std::string seen = StandardErrorOnATerminal({"--jobs", "2", "--all", directory_.path()});
    // A carriage return, then the terminal sequence that erases from the cursor to the end of the
    // line.
    const std::string clear = "\r\x1b[K";
    EXPECT_EQ(seen.rfind("\r0 of 3 libraries\x1b[K", 0), 0u) << seen;
    // The progress line is wiped, the message printed and the count drawn again below it. The
    // terminal turns each newline into "\r\n". The broken library counts as one of the three done.
    EXPECT_NE(seen.find(clear + "artwheel-sheet: " + directory_.File("AAA.DAT") +
                        ": no such picture-data file\r\n\r1 of 3 libraries\x1b[K"),
              std::string::npos)
        << seen;
    EXPECT_NE(seen.find("\r3 of 3 libraries\x1b[K" + clear), std::string::npos) << seen;
    // The last bytes must be the erasing ones, so that the shell's prompt starts on an empty line.
    EXPECT_EQ(seen.substr(seen.size() - clear.size()), clear);
}

// --quiet on a terminal: no progress line, only the problems, each on a line of its own.
TEST_F(SheetCommandTest, QuietFolderRunShowsOnlyItsProblemsOnATerminal) {
    WriteFileBytes(directory_.File("AAA.NAM"), NamesFileBytes({"A"}));
    WriteAnimalsLibrary(directory_.path());
    const std::string seen =
        StandardErrorOnATerminal({"--quiet", "--jobs", "2", "--all", directory_.path()});
    // Equality over everything the terminal received rules out a progress line and even a stray
    // erase sequence.
    EXPECT_EQ(seen, "artwheel-sheet: " + directory_.File("AAA.DAT") +
                        ": no such picture-data file\r\n");
}

// Temporary files that killed runs left, $00 to $99, never stand in the way of a sheet: a
// new one, or one that replaces the earlier sheet.
TEST_F(SheetCommandTest, LeftoversOfKilledRunsNeverBlockASheet) {
    WriteAnimalsLibrary(directory_.path());
    const Bytes leftover = {'B', 'M', 0, 0};
    for (int i = 0; i < 100; ++i) {
        // Two digits with a leading zero: i = 7 gives "07" and i = 42 gives "42", so all hundred
        // names are taken.
        const std::string number = std::string(1, char('0' + i / 10)) + char('0' + i % 10);
        WriteFileBytes(directory_.File("ANIMALS.$" + number), leftover);
    }
    const CommandRun fresh = Run({directory_.File("ANIMALS.DAT")});
    EXPECT_EQ(fresh.status, 0) << fresh.err;
    EXPECT_EQ(ReadFileBytes(directory_.File("ANIMALS.BMP")).size(), 19070u);
    // The sheet from the run above is now in place, so this run takes the replacing path with
    // leftovers still around.
    const CommandRun replaced = Run({"--force", directory_.File("ANIMALS.DAT")});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(ReadFileBytes(directory_.File("ANIMALS.BMP")).size(), 19070u);
    // What stood in the way was removed; the sheet and the library are all that is left.
    for (const std::string& name : directory_.List()) {
        // Leftovers that still stand are accepted here; what the loop rules out is a file under
        // some other name. Of the hundred, only $00 is required to be gone.
        EXPECT_TRUE(name == "ANIMALS.BMP" || name == "ANIMALS.DAT" || name == "ANIMALS.NAM" ||
                    name.rfind("ANIMALS.$", 0) == 0)
            << name;
    }
    EXPECT_FALSE(directory_.Has("ANIMALS.$00"));
}

// The command's sheet is byte for byte the one F10 writes for the same library.
class SheetAsExportTest : public export_test::ExportTest,
                          public testing::WithParamInterface<SmallFormat> {};

TEST_P(SheetAsExportTest, WritesTheSheetThatExportWrites) {
    // Comes before the export, whose sheet is to match the one the command draws in a process of
    // its own.
    UseProgramFont();
    std::vector<Bytes> pictures;
    std::vector<std::string> names;
    // Twenty-one pictures make a larger sheet than the three used elsewhere: 62 + 9504 * 4 = 38078
    // bytes instead of 19070.
    for (int i = 0; i < 21; ++i) {
        pictures.push_back(PatternedSmallPicture(static_cast<uint8_t>(i)));
        names.push_back("PICTURE " + std::to_string(i));
    }
    const SmallLibraryPaths library =
        WriteSmallLibrary(directory_.path(), "LIB", GetParam().format, pictures, names);
    LoadThroughCommand(library.namesPath);
    Export(directory_.File("EXPORT"));
    const Bytes exported = ReadFileBytes(directory_.File("EXPORT.BMP"));
    // Stops the test here if the export is missing or short, so that two equally empty results
    // could not pass as a match.
    ASSERT_EQ(exported.size(), 62u + 9504u * 4u);

    TempDirectory scratch;
    const CommandRun run = RunSheetCommand(scratch, {library.namesPath, directory_.File("CLI.BMP")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Compared inside EXPECT_TRUE, so that a mismatch does not print tens of thousands of bytes.
    EXPECT_TRUE(ReadFileBytes(directory_.File("CLI.BMP")) == exported);
}

INSTANTIATE_TEST_SUITE_P(Formats, SheetAsExportTest, testing::ValuesIn(kSmallFormats),
                         ParamName());

// Half a picture that a killed append left is undone before the sheet reads the library:
// the note says so, and the sheet draws the library as before that append.
TEST_F(SheetCommandTest, UndoesWhatAKilledAppendLeftAndSaysSo) {
    const SmallLibraryPaths library = WriteAnimalsLibrary(directory_.path());
    // Read before the append is staged, to prove afterwards that the data file came back byte for
    // byte.
    const Bytes data = ReadFileBytes(library.dataPath);
    LeaveKilledAppend(library.dataPath, library.namesPath, KilledAt::Pictures);
    const CommandRun run = Run({library.dataPath});
    // Undoing the append is reported on standard error, yet the run still counts as a success.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, Problem(library.dataPath, "an interrupted append of 1 picture was "
                                                 "undone: the library is as before it"));
    EXPECT_EQ(run.out, directory_.File("ANIMALS.BMP") + ": 3 pictures from " +
                           library.dataPath + "\n");
    EXPECT_EQ(ReadFileBytes(library.dataPath), data);
    // Apart from the new sheet the folder is as it was, with nothing of the append left beside the
    // library.
    EXPECT_EQ(directory_.List(),
              (std::vector<std::string>{"ANIMALS.BMP", "ANIMALS.DAT", "ANIMALS.NAM"}));
}

}  // namespace
