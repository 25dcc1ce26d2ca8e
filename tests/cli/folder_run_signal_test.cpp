// A folder run stopped by SIGINT or SIGTERM, or by the death of the program: no worker goes
// on writing, no temporary file stays, and the program ends with the signal's status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch_run.h"
#include "tests/support/command_runs.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"
#include "tests/support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLibraries = 120;
constexpr int kPicturesEach = 250;
constexpr int kJobs = 4;

// The test process adopts the workers a dead program leaves, so that it can tell whether
// any still runs, and end them.
class AdoptedProcesses {
public:
    AdoptedProcesses() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~AdoptedProcesses() {
        EndAll();
        prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
    // The processes of this test still running (or ended and not yet waited for).
    static std::vector<pid_t> Running() {
        std::vector<pid_t> running;
        for (const auto& task : fs::directory_iterator("/proc/self/task")) {
            std::ifstream children(task.path() / "children");
            for (pid_t child; children >> child;) running.push_back(child);
        }
        return running;
    }
    // Waits for every process of this test to end; false when one still runs after a while.
    static bool WaitForAll() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            const pid_t ended = waitpid(-1, nullptr, WNOHANG);
            if (ended < 0 && errno == ECHILD) return true;
            if (ended > 0) continue;
            if (std::chrono::steady_clock::now() > deadline) return false;
            poll(nullptr, 0, 10);
        }
    }
    static void EndAll() {
        for (pid_t process : Running()) kill(process, SIGKILL);
        while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }
    }
};

// Every entry under folder with its size and change time, to tell whether anything moved.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat status {};
        lstat(entry.path().c_str(), &status);
        std::ostringstream state;
        state << status.st_size << ' ' << status.st_mtim.tv_sec << '.' << status.st_mtim.tv_nsec;
        entries[entry.path().string()] = state.str();
    }
    return entries;
}

std::vector<std::string> TemporaryFiles(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 2, ".$") == 0) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

// kLibraries libraries of kPicturesEach pictures in folder, one file linked under every
// name, so that making them costs little.
void WriteManyLibraries(const std::string& folder) {
    std::vector<Bytes> pictures;
    std::vector<std::string> names;
    for (int i = 0; i < kPicturesEach; ++i) {
        pictures.push_back(PatternedSmallPicture(static_cast<uint8_t>(i)));
        names.push_back("P" + std::to_string(i));
    }
    const SmallLibraryPaths first = WriteSmallLibrary(folder, "L000", OldPrintShop, pictures, names);
    for (int i = 1; i < kLibraries; ++i) {
        char base[8];
        std::snprintf(base, sizeof base, "L%03d", i);
        fs::create_hard_link(first.dataPath, folder + "/" + base + ".DAT");
        fs::create_hard_link(first.namesPath, folder + "/" + base + ".NAM");
    }
}

// kLibraries folders of pictures, as artwheel-extract writes them, for a pack run.
void WriteManyImageFolders(const std::string& folder) {
    TempDirectory libraries;
    WriteManyLibraries(libraries.path());
    TempDirectory scratch;
    const CommandRun extract = RunCommand(ARTWHEEL_EXTRACT_COMMAND, scratch,
                                          {libraries.File("L000.DAT"), folder + "/L000"});
    ASSERT_EQ(extract.status, 0) << extract.err;
    for (int i = 1; i < kLibraries; ++i) {
        char base[8];
        std::snprintf(base, sizeof base, "L%03d", i);
        fs::create_directory(folder + "/" + base);
        for (const auto& entry : fs::directory_iterator(folder + "/L000")) {
            fs::create_hard_link(entry.path(), folder + "/" + base + "/" +
                                                   entry.path().filename().string());
        }
    }
}

// The program started with its standard output on a pipe, its standard error in a file.
struct StartedProgram {
    pid_t process;
    int output;
};

StartedProgram Start(const std::string& program, const std::vector<std::string>& args,
                     const std::string& errorFile) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return {-1, -1};
    const pid_t process = fork();
    if (process == 0) {
        const int error = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int input = open("/dev/null", O_RDONLY);
        if (error < 0 || input < 0 || dup2(ends[1], STDOUT_FILENO) < 0 ||
            dup2(error, STDERR_FILENO) < 0 || dup2(input, STDIN_FILENO) < 0) {
            _exit(127);
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(ends[1]);
    return {process, ends[0]};
}

// Reads the program's output until its first line has come: the first library is done.
bool FirstLineCame(int output) {
    char byte;
    for (;;) {
        const ssize_t got = read(output, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        if (byte == '\n') return true;
    }
}

int ExitStatus(pid_t process) {
    int status = 0;
    while (waitpid(process, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct FolderRunCase {
    const char* name;
    const char* program;
    void (*writeInputs)(const std::string& folder);
    int signal;
};

const FolderRunCase kFolderRuns[] = {
    {"extract_sigterm", ARTWHEEL_EXTRACT_COMMAND, WriteManyLibraries, SIGTERM},
    {"extract_sigint", ARTWHEEL_EXTRACT_COMMAND, WriteManyLibraries, SIGINT},
    {"sheet_sigterm", ARTWHEEL_SHEET_COMMAND, WriteManyLibraries, SIGTERM},
    {"pack_sigint", ARTWHEEL_PACK_COMMAND, WriteManyImageFolders, SIGINT},
};

class FolderRunSignalTest : public testing::TestWithParam<FolderRunCase> {
protected:
    TempDirectory inputs_;
    TempDirectory outputs_;
    TempDirectory scratch_;
};

// The signal once the first library is reported: the program waits for its workers, which
// leave no temporary file, and nothing changes after it ended.
TEST_P(FolderRunSignalTest, StopsEveryWorkerAndEndsWithTheSignalsStatus) {
    const FolderRunCase& run = GetParam();
    run.writeInputs(inputs_.path());
    ASSERT_FALSE(HasFatalFailure());
    const std::string output = outputs_.File("OUT");
    outputs_.MakeDirectory("OUT");
    AdoptedProcesses adopted;
    const StartedProgram program =
        Start(run.program, {"--jobs", std::to_string(kJobs), "--all", inputs_.path(), output},
              scratch_.File("err"));
    ASSERT_GT(program.process, 0);
    const bool firstCame = FirstLineCame(program.output);
    kill(program.process, run.signal);
    EXPECT_TRUE(firstCame) << "the run reported no library";
    EXPECT_EQ(ExitStatus(program.process), 128 + run.signal);
    close(program.output);

    const auto atExit = Snapshot(output);
    EXPECT_EQ(AdoptedProcesses::Running(), std::vector<pid_t>{})
        << "workers run on after the program ended";
    EXPECT_EQ(TemporaryFiles(output), std::vector<std::string>{});
    EXPECT_LT(atExit.size(), static_cast<size_t>(kLibraries) * kPicturesEach)
        << "the run went on to the end";
    AdoptedProcesses::EndAll();
    EXPECT_EQ(Snapshot(output), atExit);
    EXPECT_NE(scratch_.Read("err").find(run.signal == SIGINT ? ": stopped by SIGINT; "
                                                             : ": stopped by SIGTERM; "),
              std::string::npos)
        << scratch_.Read("err");
}

INSTANTIATE_TEST_SUITE_P(Programs, FolderRunSignalTest, testing::ValuesIn(kFolderRuns),
                         ParamName());

// The batch engine itself, in a child that stands for the program: each job leaves a
// finished file, and is stopped while it writes a named temporary file and an unnamed one
// linked under a temporary name on its way to its own.
struct StopCase {
    const char* name;
    int signal;  // sent to the program; SIGKILL stands for its death
    int status;  // the program's exit status; -1 for none
};

const StopCase kStops[] = {
    {"sigint", SIGINT, 130},
    {"sigterm", SIGTERM, 143},
    {"death_of_the_program", SIGKILL, -1},
};

class BatchStopTest : public testing::TestWithParam<StopCase> {
protected:
    TempDirectory folder_;
};

// A job that writes its files and then waits on never for ever, once it said so on ready.
JobOutcome WriteAndWait(const std::string& folder, size_t index, int ready, int never) {
    const std::string base = folder + "/J" + std::to_string(index);
    std::ofstream(base + ".DONE") << "finished";
    const int named = open((base + ".$00").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    const int unnamed = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0644);
    if (unnamed >= 0) {
        const std::string link = "/proc/self/fd/" + std::to_string(unnamed);
        linkat(AT_FDCWD, link.c_str(), AT_FDCWD, (base + "U.$01").c_str(), AT_SYMLINK_FOLLOW);
    }
    if (named < 0 || write(ready, "r", 1) != 1) return JobOutcome::Failed;
    char byte;
    while (read(never, &byte, 1) < 0 && errno == EINTR) {
    }
    return JobOutcome::Failed;
}

TEST_P(BatchStopTest, WorkersLeaveOnlyTheirFinishedFiles) {
    const StopCase& stop = GetParam();
    int ready[2];
    int never[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(never), 0);
    AdoptedProcesses adopted;
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        const std::string folder = folder_.path();
        RunBatch({"A", "B"}, 2, [&](size_t i) { return WriteAndWait(folder, i, ready[1], never[0]); });
        _exit(0);
    }
    char byte;
    for (int i = 0; i < 2; ++i) ASSERT_EQ(read(ready[0], &byte, 1), 1);
    kill(program, stop.signal);
    EXPECT_EQ(ExitStatus(program), stop.status);
    EXPECT_TRUE(AdoptedProcesses::WaitForAll()) << "a worker still runs";
    EXPECT_EQ(folder_.List(), (std::vector<std::string>{"J0.DONE", "J1.DONE"}));
    for (int end : {ready[0], ready[1], never[0], never[1]}) close(end);
}

INSTANTIATE_TEST_SUITE_P(Signals, BatchStopTest, testing::ValuesIn(kStops), ParamName());

}  // namespace
