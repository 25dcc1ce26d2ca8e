// What artwheel-sheet says, exactly: command lines with the library files they meet, each
// with its exit status and the whole of standard output and standard error, and the sheet's
// writing under failing file calls. Where the command fails, every file it found is left as
// it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "cli/command_messages.h"
#include "cli/write_library_sheet.h"
#include "common/program.h"
#include "platform/file_faults.h"
#include "tests/support/command_runs.h"
#include "tests/support/contact_sheets.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"
#include "tests/support/sheet_buffers.h"

namespace {

using Setup = void (*)(const TempDirectory&);

struct MessageCase {
    const char* name;
    Setup setup;
    std::vector<std::string> args;  // "@" stands for the test's directory
    int status;
    std::string out;  // "@" as in args
    std::string err;
};

void Animals(const TempDirectory& d) { WriteAnimalsLibrary(d.path()); }

void AnimalsAndAnotherLibrary(const TempDirectory& d) {
    WriteAnimalsLibrary(d.path());
    WriteSmallLibrary(d.path(), "B", OldPrintShop, {SmallPicture(1)}, {"ONLY"});
}

const std::string kTryHelp = "Try 'artwheel-sheet --help'.\n";

const MessageCase kCases[] = {
    {"not_a_library_file", [](const TempDirectory& d) { d.Write("README.TXT", "read me"); },
     {"@/README.TXT"}, 1, "", "artwheel-sheet: @/README.TXT: not a library file\n"},
    {"a_folder_named_as_a_data_file",
     [](const TempDirectory& d) {
         d.MakeDirectory("X.DAT");
         WriteFileBytes(d.File("X.NAM"), NamesFileBytes({"A"}));
     },
     {"@/X.DAT"}, 1, "", "artwheel-sheet: @/X.DAT: not an ordinary file\n"},
    {"a_fifo_named_as_a_data_file",
     [](const TempDirectory& d) {
         mkfifo(d.File("F.DAT").c_str(), 0644);
         WriteFileBytes(d.File("F.NAM"), NamesFileBytes({"A"}));
     },
     {"@/F.NAM"}, 1, "", "artwheel-sheet: @/F.DAT: not an ordinary file\n"},
    {"one_picture",
     [](const TempDirectory& d) { WriteSmallLibrary(d.path(), "ONE", OldPrintShop, {SmallPicture()}, {"A"}); },
     {"@/ONE.DAT"}, 0, "@/ONE.BMP: 1 picture from @/ONE.DAT\n", ""},
    {"fewer_pictures_than_names",
     [](const TempDirectory& d) {
         WriteSmallLibraryFiles(d.path(), "tr", OldPrintShop, Bytes(1000, 0x11),
                                NamesFileBytes({"A", "B", "C", "D", "E"}));
     },
     {"@/tr.DAT"}, 0, "@/tr.BMP: 5 names, 1 picture: 4 cells white, from @/tr.DAT\n", ""},
    {"names_as_stored",
     [](const TempDirectory& d) {
         WriteFileBytes(d.File("demo2.shp"), DataFileBytes(OldPrintMaster, {SmallPicture()}));
         WriteFileBytes(d.File("demo2.sdr"), NamesFileBytes({"A"}));
     },
     {"@/DEMO2.SDR"}, 0, "@/demo2.BMP: 1 picture from @/demo2.shp\n", ""},
    {"empty_output", Animals, {"@/ANIMALS.DAT", ""}, 2, "",
     "artwheel-sheet: the OUTPUT is empty\n" + kTryHelp},
    {"empty_outdir", Animals, {"--all", "@", ""}, 2, "",
     "artwheel-sheet: the OUTDIR is empty\n" + kTryHelp},
    {"jobs_not_a_count", Animals, {"--jobs", "0", "--all", "@"}, 2, "",
     "artwheel-sheet: --jobs needs a number from 1 to 1024, not 0\n" + kTryHelp},
    {"outdir_that_cannot_be_made_once_for_the_run", AnimalsAndAnotherLibrary,
     {"--all", "@", "@/NO/SUB"}, 1, "",
     "artwheel-sheet: @/NO/SUB: cannot create the folder: No such file or directory\n"},
    {"missing_output_folder_once", Animals, {"@/ANIMALS.DAT", "@/NO/ANIMALS.BMP"}, 1, "",
     "artwheel-sheet: @/NO: no such folder; no sheet written\n"},
    {"newline_in_a_path", nullptr, {"@/a\nb.DAT"}, 1, "",
     "artwheel-sheet: @/a\\nb.DAT: no such picture-data file\n"},
    {"bytes_that_are_not_utf8", nullptr, {"@/\xff\xc3(.DAT"}, 1, "",
     "artwheel-sheet: @/\\xff\\xc3(.DAT: no such picture-data file\n"},
    {"utf8_kept", nullptr, {"@/caf\xc3\xa9.DAT"}, 1, "",
     "artwheel-sheet: @/caf\xc3\xa9.DAT: no such picture-data file\n"},
    // What a shell glob gives for A.DAT B.DAT: never a sheet in place of B's pictures.
    {"force_onto_another_library", AnimalsAndAnotherLibrary, {"--force", "@/ANIMALS.DAT", "@/B.DAT"},
     2, "", "artwheel-sheet: the OUTPUT must end in .bmp or .png: @/B.DAT\n" + kTryHelp},
    {"force_onto_a_names_file_in_lower_case", AnimalsAndAnotherLibrary,
     {"--force", "@/ANIMALS.DAT", "@/b.nam"}, 2, "",
     "artwheel-sheet: the OUTPUT must end in .bmp or .png: @/b.nam\n" + kTryHelp},
    // A name of the sheet's format that leads to a library file: the file is left alone.
    {"force_through_a_png_link_to_another_librarys_data_file",
     [](const TempDirectory& d) {
         AnimalsAndAnotherLibrary(d);
         symlink("B.DAT", d.File("T.PNG").c_str());
     },
     {"--force", "@/ANIMALS.DAT", "@/T.PNG"}, 1, "",
     "artwheel-sheet: @/T.PNG: is a library file; a sheet never replaces one\n"},
    {"force_onto_a_file_that_is_no_bmp",
     [](const TempDirectory& d) {
         WriteAnimalsLibrary(d.path());
         d.Write("NOTES.BMP", "not a bitmap");
     },
     {"--force", "@/ANIMALS.DAT", "@/NOTES.BMP"}, 1, "",
     "artwheel-sheet: @/NOTES.BMP: is not a BMP file; a sheet replaces only a BMP file\n"},
    // A link planted where the sheet goes: the names file it leads to is left alone.
    {"force_through_a_link_to_another_librarys_names_file",
     [](const TempDirectory& d) {
         AnimalsAndAnotherLibrary(d);
         symlink("B.NAM", d.File("T.BMP").c_str());
     },
     {"--force", "@/ANIMALS.DAT", "@/T.BMP"}, 1, "",
     "artwheel-sheet: @/T.BMP: is a library file; a sheet never replaces one\n"},
    {"force_onto_a_file_that_only_begins_with_b",
     [](const TempDirectory& d) {
         WriteAnimalsLibrary(d.path());
         d.Write("B.BMP", "Bits of a note, long enough to be a bitmap");
     },
     {"--force", "@/ANIMALS.DAT", "@/B.BMP"}, 1, "",
     "artwheel-sheet: @/B.BMP: is not a BMP file; a sheet replaces only a BMP file\n"},
    {"force_onto_a_bmp_too_short_to_be_one",
     [](const TempDirectory& d) {
         WriteAnimalsLibrary(d.path());
         d.Write("SHORT.BMP", "BM and no more");
     },
     {"--force", "@/ANIMALS.DAT", "@/SHORT.BMP"}, 1, "",
     "artwheel-sheet: @/SHORT.BMP: is not a BMP file; a sheet replaces only a BMP file\n"},
    {"interrupted_delete_beside",
     [](const TempDirectory& d) {
         WriteAnimalsLibrary(d.path());
         WriteFileBytes(d.File("ANIMALS.DA$"), DataFileBytes(OldPrintShop, ThreePatternedPictures()));
     },
     {"@/ANIMALS.DAT"}, 1, "",
     "artwheel-sheet: @/ANIMALS.DA$: an interrupted delete stands here; loading the library "
     "in ArtWheel finishes or undoes it\n"},
    {"stray_backup_beside",
     [](const TempDirectory& d) {
         WriteAnimalsLibrary(d.path());
         d.Write("ANIMALS.NA$", "someone else's");
     },
     {"@/ANIMALS.DAT"}, 1, "",
     "artwheel-sheet: @/ANIMALS.NA$: this file under a delete's backup name is no backup of "
     "the library; move it elsewhere, then try again\n"},
};

std::string WithDirectory(std::string text, const std::string& directory) {
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
        text.replace(at, 1, directory);
        at += directory.size();
    }
    return text;
}

// The bytes of the directory's ordinary files; other entries only by name (a FIFO would
// block the reader).
std::map<std::string, Bytes> Contents(const TempDirectory& directory) {
    std::map<std::string, Bytes> contents;
    for (const std::string& name : directory.List()) {
        struct stat info {};
        const bool ordinary = stat(directory.File(name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
        contents[name] = ordinary ? ReadFileBytes(directory.File(name)) : Bytes{};
    }
    return contents;
}

class SheetMessageTest : public testing::TestWithParam<MessageCase> {
protected:
    TempDirectory directory_;
    TempDirectory scratch_;
};

TEST_P(SheetMessageTest, SaysExactlyThisAndExitsSo) {
    const MessageCase& c = GetParam();
    if (c.setup != nullptr) c.setup(directory_);
    const std::map<std::string, Bytes> before = Contents(directory_);
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(WithDirectory(arg, directory_.path()));

    const CommandRun run = RunCommand(ARTWHEEL_SHEET_COMMAND, scratch_, args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, WithDirectory(c.out, directory_.path()));
    EXPECT_EQ(run.err, WithDirectory(c.err, directory_.path()));
    if (c.status != 0) {
        EXPECT_EQ(Contents(directory_), before);
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLines, SheetMessageTest, testing::ValuesIn(kCases), ParamName());

// A file call of the sheet's failing as the system fails it: the message gives the system's
// reason, "is the disk full?" only for a full disk, and a sheet in place whose folder could
// not be synced is written, with a note.
struct FailureCase {
    const char* name;
    FileOp op;
    int nth;  // counted from the run's start
    FaultKind kind;
    JobOutcome outcome;
    std::string err;  // "@" for the sheet's path
};

const FailureCase kFailureCases[] = {
    {"write_fails", FileOp::Write, 1, FaultKind::Fail, JobOutcome::Failed,
     "artwheel-sheet: @: writing the sheet failed (Input/output error); nothing was replaced\n"},
    {"disk_full", FileOp::Write, 1, FaultKind::NoRoom, JobOutcome::Failed,
     "artwheel-sheet: @: writing the sheet failed (is the disk full?); nothing was replaced\n"},
    // The library's two files are opened first, then the new file is made.
    {"new_file_not_made", FileOp::Open, 3, FaultKind::Fail, JobOutcome::Failed,
     "artwheel-sheet: @: cannot create a new file in its folder (Input/output error)\n"},
    {"sheet_not_synced", FileOp::Sync, 1, FaultKind::Fail, JobOutcome::Failed,
     "artwheel-sheet: @: writing the sheet failed (Input/output error); nothing was replaced\n"},
    {"folder_not_synced", FileOp::Sync, 2, FaultKind::Fail, JobOutcome::Done,
     "artwheel-sheet: @: the sheet is in place, but its folder could not be synced: a power cut "
     "may undo it\n"},
};

class SheetFailureTest : public testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override {
        font_ = PatternedFont();
        buffers_.font = font_.data();
        SetCommandName("artwheel-sheet");
    }
    void TearDown() override {
        ClearFileFaults();
        buffers_.font = nullptr;
    }

    Bytes font_;
    TempDirectory directory_;
    OwnSheetBuffers buffers_;
};

TEST_P(SheetFailureTest, GivesTheSystemsReason) {
    const FailureCase& c = GetParam();
    const SmallLibraryPaths library = WriteAnimalsLibrary(directory_.path());
    const std::string sheet = directory_.File("ANIMALS.BMP");
    ClearFileFaults();
    InjectFileFault(c.op, c.nth, c.kind);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const JobOutcome outcome = WriteLibrarySheet(library.dataPath, "", false, buffers_.Buffers());
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(err, WithDirectory(c.err, sheet));
    if (c.outcome == JobOutcome::Done) {
        EXPECT_EQ(out, sheet + ": 3 pictures from " + library.dataPath + "\n");
        EXPECT_EQ(ReadFileBytes(sheet).size(), 19070u);
    } else {
        EXPECT_EQ(out, "");
        EXPECT_EQ(directory_.List(), (std::vector<std::string>{"ANIMALS.DAT", "ANIMALS.NAM"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, SheetFailureTest, testing::ValuesIn(kFailureCases),
                         ParamName());

}  // namespace
