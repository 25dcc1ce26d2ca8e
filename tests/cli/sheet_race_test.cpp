// artwheel-sheet racing another program that deletes a picture from the library it reads:
// the sheet and the line it prints come from one state of the library, every picture under
// its own name, whether the other program rewrites the files in place or puts new files in
// their place by a rename; a library replaced again and again is refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos.h"
#include "tests/support/command_runs.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"

namespace {

namespace fs = std::filesystem;

// Five pictures N0 to N4, and the same library once picture N2 is deleted.
std::vector<Bytes> Pictures(const std::vector<int>& seeds) {
    std::vector<Bytes> pictures;
    for (const int seed : seeds) pictures.push_back(PatternedSmallPicture(uint8_t(seed + 1)));
    return pictures;
}
std::vector<std::string> Names(const std::vector<int>& seeds) {
    std::vector<std::string> names;
    for (const int seed : seeds) names.push_back("N" + std::to_string(seed));
    return names;
}
const std::vector<int> kBefore = {0, 1, 2, 3, 4};
const std::vector<int> kAfter = {0, 1, 3, 4};

// How the other program writes the library without picture N2, while it holds both files
// under an exclusive lock as an edit does.
struct WriterCase {
    const char* name;
    std::function<void(const SmallLibraryPaths&)> write;
};

const WriterCase kWriters[] = {
    {"rewritten_in_place",
     [](const SmallLibraryPaths& library) {
         WriteFileBytes(library.dataPath, DataFileBytes(OldPrintShop, Pictures(kAfter)));
         WriteFileBytes(library.namesPath, NamesFileBytes(Names(kAfter)));
     }},
    {"replaced_by_rename",
     [](const SmallLibraryPaths& library) {
         WriteFileBytes(library.dataPath + ".new", DataFileBytes(OldPrintShop, Pictures(kAfter)));
         WriteFileBytes(library.namesPath + ".new", NamesFileBytes(Names(kAfter)));
         fs::rename(library.dataPath + ".new", library.dataPath);
         fs::rename(library.namesPath + ".new", library.namesPath);
     }},
};

// The sheet command started in the background, its output in files of scratch.
pid_t StartSheetCommand(const TempDirectory& scratch, const std::vector<std::string>& args) {
    const std::string out = scratch.File("out");
    const std::string err = scratch.File("err");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(ARTWHEEL_SHEET_COMMAND));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (outFile < 0 || errFile < 0 || dup2(outFile, 1) < 0 || dup2(errFile, 2) < 0) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

// Whether the process runs the sheet command and has one of the files open. (Until it runs
// the command, it holds the test's own descriptors.)
bool HasOpen(pid_t process, const std::vector<std::string>& paths) {
    const std::string proc = "/proc/" + std::to_string(process);
    std::error_code error;
    if (fs::read_symlink(proc + "/exe", error) != fs::canonical(ARTWHEEL_SHEET_COMMAND)) {
        return false;
    }
    for (const auto& entry : fs::directory_iterator(proc + "/fd", error)) {
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (error) continue;
        for (const std::string& path : paths) {
            if (target == fs::canonical(path)) return true;
        }
    }
    return false;
}

// Whether the process runs the sheet command and has the file open on stream open, under
// whatever name it has now.
bool HasOpenFile(pid_t process, DosStream* stream) {
    DosFileIdentity held;
    if (!DosIdentifyStream(stream, &held)) return false;
    const std::string proc = "/proc/" + std::to_string(process);
    std::error_code error;
    if (fs::read_symlink(proc + "/exe", error) != fs::canonical(ARTWHEEL_SHEET_COMMAND)) {
        return false;
    }
    for (const auto& entry : fs::directory_iterator(proc + "/fd", error)) {
        struct stat info {};
        if (stat(entry.path().c_str(), &info) == 0 && info.st_dev == held.device &&
            info.st_ino == held.inode) {
            return true;
        }
    }
    return false;
}

// Waits until opened() holds for the process; false when it ended first or never does.
bool WaitUntil(pid_t process, const std::function<bool()>& opened) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < giveUp) {
        if (opened()) return true;
        // Ended, it stays to be waited for.
        siginfo_t ended {};
        if (waitid(P_PID, static_cast<id_t>(process), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid == process) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool WaitUntilItOpens(pid_t process, const std::vector<std::string>& paths) {
    return WaitUntil(process, [&] { return HasOpen(process, paths); });
}

int WaitForExit(pid_t process) {
    int status = 0;
    if (waitpid(process, &status, 0) != process) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SheetRaceTest : public testing::TestWithParam<WriterCase> {
protected:
    TempDirectory directory_;
    TempDirectory scratch_;
};

TEST_P(SheetRaceTest, DrawsAndCountsOneStateOfTheLibrary) {
    const SmallLibraryPaths library = WriteSmallLibrary(directory_.path(), "LIB", OldPrintShop,
                                                        Pictures(kBefore), Names(kBefore));
    const std::string sheet = directory_.File("LIB.BMP");
    // The other program holds the library as an edit does, the picture-data file first.
    DosStream* data = StreamOpen(library.dataPath.c_str(), "rb+");
    DosStream* names = StreamOpen(library.namesPath.c_str(), "rb+");
    ASSERT_NE(data, nullptr);
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(StreamLock(data, kDosLockExclusive), 0);
    ASSERT_EQ(StreamLock(names, kDosLockExclusive), 0);

    const pid_t reader = StartSheetCommand(scratch_, {library.dataPath});
    ASSERT_GT(reader, 0);
    const bool opened = WaitUntilItOpens(reader, {library.dataPath, library.namesPath});
    GetParam().write(library);
    StreamClose(names);
    StreamClose(data);
    const int status = WaitForExit(reader);
    ASSERT_TRUE(opened) << scratch_.Read("err");

    EXPECT_EQ(status, 0) << scratch_.Read("err");
    EXPECT_EQ(scratch_.Read("out"), sheet + ": 4 pictures from " + library.dataPath + "\n");
    EXPECT_EQ(scratch_.Read("err"), "");
    // The sheet of the library as it stands now, undisturbed.
    const std::string undisturbed = directory_.File("AFTER.BMP");
    ASSERT_EQ(RunCommand(ARTWHEEL_SHEET_COMMAND, scratch_, {library.dataPath, undisturbed}).status,
              0);
    EXPECT_EQ(ReadFileBytes(sheet), ReadFileBytes(undisturbed));
}

INSTANTIATE_TEST_SUITE_P(Writers, SheetRaceTest, testing::ValuesIn(kWriters), ParamName());

// Another program that puts a new pair in the library's place each time the sheet has
// locked the old one: the sheet opens the library again a few times, then gives up, with a
// message and no sheet.
class SheetRaceLoserTest : public testing::Test {
protected:
    // A new pair of files under the library's names, held under exclusive locks before
    // they take the old pair's place.
    void ReplacePair(const SmallLibraryPaths& library, int round) {
        const std::vector<int> seeds = {round, round + 1};
        WriteFileBytes(library.dataPath + ".new", DataFileBytes(OldPrintShop, Pictures(seeds)));
        WriteFileBytes(library.namesPath + ".new", NamesFileBytes(Names(seeds)));
        DosStream* data = HoldNew(library.dataPath + ".new");
        DosStream* names = HoldNew(library.namesPath + ".new");
        fs::rename(library.dataPath + ".new", library.dataPath);
        fs::rename(library.namesPath + ".new", library.namesPath);
        Release(data_);
        Release(names_);
        data_ = data;
        names_ = names;
    }
    DosStream* HoldNew(const std::string& path) {
        DosStream* stream = StreamOpen(path.c_str(), "rb+");
        EXPECT_NE(stream, nullptr);
        EXPECT_EQ(StreamLock(stream, kDosLockExclusive), 0);
        return stream;
    }
    static void Release(DosStream*& stream) {
        if (stream != nullptr) StreamClose(stream);
        stream = nullptr;
    }
    void TearDown() override {
        Release(data_);
        Release(names_);
    }

    TempDirectory directory_;
    TempDirectory scratch_;
    DosStream* data_ = nullptr;
    DosStream* names_ = nullptr;
};

TEST_F(SheetRaceLoserTest, ALibraryReplacedAgainAndAgainIsRefused) {
    const SmallLibraryPaths library = WriteSmallLibrary(directory_.path(), "LIB", OldPrintShop,
                                                        Pictures(kBefore), Names(kBefore));
    data_ = HoldNew(library.dataPath);
    names_ = HoldNew(library.namesPath);
    const pid_t reader = StartSheetCommand(scratch_, {library.dataPath});
    ASSERT_GT(reader, 0);
    // Each round: the sheet waits on the picture-data file it opened; a new pair takes the
    // library's place and the old file is let go; the sheet, holding it, opens the new
    // names file and waits on it; that is let go, and the sheet finds its files replaced.
    int rounds = 0;
    for (; rounds < 10; ++rounds) {
        if (!WaitUntil(reader, [&] { return HasOpenFile(reader, data_); })) break;
        ReplacePair(library, rounds);
        if (!WaitUntil(reader, [&] { return HasOpenFile(reader, names_); })) break;
        Release(names_);
    }
    Release(data_);
    const int status = WaitForExit(reader);
    EXPECT_LT(rounds, 10) << "the sheet never gave up";
    EXPECT_EQ(status, 1);
    EXPECT_EQ(scratch_.Read("out"), "");
    EXPECT_EQ(scratch_.Read("err"), "artwheel-sheet: " + library.dataPath +
                                        ": the library's files were replaced while they were "
                                        "read; no sheet written\n");
    EXPECT_EQ(directory_.List(), (std::vector<std::string>{"LIB.DAT", "LIB.NAM"}));
}

}  // namespace
