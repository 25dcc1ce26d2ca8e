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
#include "cli/write_folder_sheets.h"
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

// The sheet command's buffers with a font of our own drawing, a folder to write in, and no
// file fault left behind.
template <typename Case>
class SheetCommandTest : public testing::TestWithParam<Case> {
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

class SheetFailureTest : public SheetCommandTest<FailureCase> {};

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

// A folder run's syncs, made for all the sheets a worker holds: in one process the first
// sheet is synced alone, then the next two together, each time the data of the sheets at
// once, then each one's placing, then their folder, once for the sheets that share it. A
// failure fails exactly the sheets it covered, with the message one sheet gives for it, in
// the folder's order; a sheet not written leaves the earlier one, or none, and nothing
// beside it.
struct FolderRunFaultCase {
    const char* name;
    FileOp op;
    int nth;              // 0 for none
    const char* written;  // the libraries whose sheets are in place: A, B, C
    const char* notDurable;  // those of them in place whose folder's sync failed
    const char* problem;  // the message of the libraries not written, "@" for the sheet
};

const FolderRunFaultCase kFolderRunFaultCases[] = {
    {"none", FileOp::Sync, 0, "ABC", "", ""},
    {"the_first_data", FileOp::Sync, 1, "BC", "",
     "writing the sheet failed (Input/output error); nothing was replaced"},
    {"the_first_folder", FileOp::Sync, 2, "ABC", "A", ""},
    {"the_data_of_two", FileOp::Sync, 3, "A", "",
     "writing the sheet failed (Input/output error); nothing was replaced"},
    {"the_folder_of_two", FileOp::Sync, 4, "ABC", "BC", ""},
    {"the_second_placing", FileOp::Replace, 2, "AC", "",
     "the finished sheet could not be put in its place (Input/output error); nothing was "
     "replaced"},
};

class SheetFolderRunFaultTest : public SheetCommandTest<FolderRunFaultCase> {
protected:
    // The run over A, B and C with the case's fault, over earlier sheets (replacing) or none.
    void Run(bool replacing) {
        const FolderRunFaultCase& c = GetParam();
        const std::string earlier = "BM" + std::string(60, 'e');
        for (const char* name : {"A", "B", "C"}) {
            WriteSmallLibrary(directory_.path(), name, OldPrintShop, ThreePatternedPictures(),
                              {"CAT", "DOG", "OWL"});
            if (replacing) directory_.Write(std::string(name) + ".BMP", earlier);
        }
        ClearFileFaults();
        if (c.nth != 0) InjectFileFault(c.op, c.nth, FaultKind::Fail);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool all = WriteFolderSheets(directory_.path(), "", replacing, 1, buffers_.Buffers());
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        ClearFileFaults();

        std::string expectedOut;
        std::string expectedErr;
        std::vector<std::string> files;
        for (const std::string name : {"A", "B", "C"}) {
            const std::string sheet = directory_.File(name + ".BMP");
            const bool written = std::string(c.written).find(name) != std::string::npos;
            if (written) {
                expectedOut += sheet + ": 3 pictures from " + directory_.File(name + ".DAT") + "\n";
                EXPECT_EQ(ReadFileBytes(sheet).size(), 19070u) << name;
            } else {
                expectedErr += "artwheel-sheet: " + sheet + ": " + c.problem + "\n";
                if (replacing) {
                    EXPECT_EQ(directory_.Read(name + ".BMP"), earlier) << name;
                }
            }
            if (std::string(c.notDurable).find(name) != std::string::npos) {
                expectedErr += "artwheel-sheet: " + sheet +
                               ": the sheet is in place, but its folder could not be synced: a "
                               "power cut may undo it\n";
            }
            if (written || replacing) files.push_back(name + ".BMP");
            files.push_back(name + ".DAT");
            files.push_back(name + ".NAM");
        }
        EXPECT_EQ(out, expectedOut);
        EXPECT_EQ(err, expectedErr);
        EXPECT_EQ(all, std::string(c.written) == "ABC");
        EXPECT_EQ(directory_.List(), files);
    }
};

TEST_P(SheetFolderRunFaultTest, FailsExactlyTheSheetsAFailedCallCovered) { Run(false); }

TEST_P(SheetFolderRunFaultTest, LeavesTheEarlierSheetOfEachSheetNotWritten) { Run(true); }

INSTANTIATE_TEST_SUITE_P(Faults, SheetFolderRunFaultTest, testing::ValuesIn(kFolderRunFaultCases),
                         ParamName());

// A folder run killed at any file call, with unnamed files and without: every sheet is the
// earlier one or the whole new one, and the run made again writes them all and leaves
// nothing beside them.
class SheetFolderRunKillTest : public SheetCommandTest<bool> {
protected:
    void SetUp() override {
        SheetCommandTest::SetUp();
        for (const char* name : {"A", "B", "C"}) {
            WriteSmallLibrary(directory_.path(), name, OldPrintShop, ThreePatternedPictures(),
                              {"CAT", "DOG", "OWL"});
        }
    }
    // A --force run over the earlier sheets, killed at call crashAt (0: never).
    void ForcedRun(int crashAt) {
        for (const char* name : {"A", "B", "C"}) {
            directory_.Write(std::string(name) + ".BMP", kEarlier);
        }
        ClearFileFaults();
        if (!GetParam()) InjectNoUnnamedFiles();
        if (crashAt != 0) InjectFileCrash(crashAt);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        WriteFolderSheets(directory_.path(), "", true, 1, buffers_.Buffers());
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
    }

    const std::string kEarlier = "BM" + std::string(60, 'e');
};

TEST_P(SheetFolderRunKillTest, LeavesEverySheetEarlierOrWhole) {
    ForcedRun(0);
    const int calls = FileCallCount();
    std::map<std::string, std::string> whole;
    for (const char* name : {"A", "B", "C"}) {
        whole[name] = directory_.Read(std::string(name) + ".BMP");
    }
    ASSERT_EQ(whole["A"].size(), 19070u);
    const std::vector<std::string> files = directory_.List();
    for (int crashAt = 1; crashAt <= calls; ++crashAt) {
        SCOPED_TRACE("killed at call " + std::to_string(crashAt));
        ForcedRun(crashAt);
        ClearFileFaults();
        for (const char* name : {"A", "B", "C"}) {
            const std::string standing = directory_.Read(std::string(name) + ".BMP");
            EXPECT_TRUE(standing == kEarlier || standing == whole[name]) << name;
        }
        if (GetParam()) {
            EXPECT_EQ(directory_.List(), files);  // nothing left beside them
        } else {
            InjectNoUnnamedFiles();
        }
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(WriteFolderSheets(directory_.path(), "", true, 1, buffers_.Buffers()));
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        for (const char* name : {"A", "B", "C"}) {
            EXPECT_EQ(directory_.Read(std::string(name) + ".BMP"), whole[name]) << name;
        }
        EXPECT_EQ(directory_.List(), files);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SheetFolderRunKillTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& files) {
                             return files.param ? "unnamed_files" : "named_temporary_files";
                         });
