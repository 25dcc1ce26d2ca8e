// The batch engine of folder runs, called in the test's own process: each job's messages come
// out whole and in the folder's order whatever order the jobs finish in, the run's result
// follows from the outcomes, a run that must stop stops there, and a job whose process ends
// without its outcome is reported as failed.
#include "cli/batch_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "cli/command_messages.h"
#include "platform/dos.h"
#include "platform/file_faults.h"
#include "tests/support/param_name.h"
#include "tests/support/temp_directory.h"

namespace {

// Long enough for any loaded machine; only a broken engine, which runs a job that waits for
// another after it, ever waits this long.
constexpr int kPatienceMilliseconds = 60000;

std::vector<std::string> Libraries(size_t count) {
    std::vector<std::string> libraries;
    for (size_t i = 0; i < count; ++i) libraries.push_back("LIB" + std::to_string(i) + ".DAT");
    return libraries;
}

struct RunOutput {
    bool allDone;
    std::string out;
    std::string err;
};

RunOutput RunJobs(const std::vector<std::string>& libraries, unsigned jobs,
              const std::function<JobOutcome(size_t)>& job) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool allDone = RunBatch(libraries, jobs, job);
    RunOutput output{allDone, testing::internal::GetCapturedStdout(), {}};
    output.err = testing::internal::GetCapturedStderr();
    return output;
}

// One pipe for each job: job i ends only once job i + 1 has, so the jobs finish last first.
class FinishingOrder {
public:
    explicit FinishingOrder(size_t jobs) : ends_(jobs) {
        for (auto& ends : ends_) ready_ = ready_ && pipe(ends.data()) == 0;
    }
    ~FinishingOrder() {
        for (auto& ends : ends_) {
            close(ends[0]);
            close(ends[1]);
        }
    }
    FinishingOrder(const FinishingOrder&) = delete;
    FinishingOrder& operator=(const FinishingOrder&) = delete;

    bool ready() const { return ready_; }
    // False when the job after i has not finished in time.
    bool WaitForTheOneAfter(size_t i) const {
        if (i + 1 == ends_.size()) return true;
        pollfd waiting{ends_[i + 1][0], POLLIN, 0};
        return poll(&waiting, 1, kPatienceMilliseconds) == 1;
    }
    void Finished(size_t i) const {
        const char byte = 1;
        if (write(ends_[i][1], &byte, 1) != 1) _exit(1);
    }

private:
    std::vector<std::array<int, 2>> ends_;
    bool ready_ = true;
};

// Each job says three things on both streams, so that one job's lines interleaved with
// another's would show.
JobOutcome SayThree(const std::vector<std::string>& libraries, size_t i) {
    ReportResult(libraries[i] + ": first");
    ReportProblem(libraries[i], "second");
    ReportResult(libraries[i] + ": third");
    return JobOutcome::Done;
}

std::string OutOf(size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out += "LIB" + std::to_string(i) + ".DAT: first\nLIB" + std::to_string(i) +
               ".DAT: third\n";
    }
    return out;
}

std::string ErrOf(size_t count) {
    std::string err;
    for (size_t i = 0; i < count; ++i) {
        err += std::string(CommandName()) + ": LIB" + std::to_string(i) + ".DAT: second\n";
    }
    return err;
}

TEST(BatchRun, MessagesComeOutInTheFoldersOrderWhenTheJobsFinishLastFirst) {
    constexpr size_t kCount = 6;
    const std::vector<std::string> libraries = Libraries(kCount);
    const FinishingOrder order(kCount);
    ASSERT_TRUE(order.ready());
    const RunOutput run = RunJobs(libraries, kCount, [&](size_t i) {
        if (!order.WaitForTheOneAfter(i)) return JobOutcome::Failed;
        const JobOutcome outcome = SayThree(libraries, i);
        order.Finished(i);
        return outcome;
    });
    EXPECT_TRUE(run.allDone);
    EXPECT_EQ(run.out, OutOf(kCount));
    EXPECT_EQ(run.err, ErrOf(kCount));
}

// With one job or with more, the same messages and the same result.
class BatchJobsTest : public testing::TestWithParam<unsigned> {};

TEST_P(BatchJobsTest, SaysTheSameWhateverTheNumberOfJobs) {
    const std::vector<std::string> libraries = Libraries(9);
    const RunOutput run =
        RunJobs(libraries, GetParam(), [&](size_t i) { return SayThree(libraries, i); });
    EXPECT_TRUE(run.allDone);
    EXPECT_EQ(run.out, OutOf(9));
    EXPECT_EQ(run.err, ErrOf(9));
}

INSTANTIATE_TEST_SUITE_P(Jobs, BatchJobsTest, testing::Values(1u, 2u, 4u, 64u));

// A run's jobs by their letters: D done, F failed, S stops the run, X ends its process
// without an outcome (never run in the test's own process).
struct OutcomeCase {
    const char* name;
    const char* jobs;
    bool allDone;
    std::string out;  // the libraries reported, by their digits
    std::string err;  // each line without the "PROGRAM: " that starts it
};

// The lines of err, each begun as the messages begin their lines.
std::string WithCommandName(const std::string& err) {
    std::string named;
    for (size_t at = 0; at < err.size();) {
        const size_t end = err.find('\n', at);
        named += std::string(CommandName()) + ": " +
                 err.substr(at, end == std::string::npos ? end : end - at + 1);
        at = end == std::string::npos ? err.size() : end + 1;
    }
    return named;
}

const std::string kLost = "its work ended unexpectedly; nothing was written";

const OutcomeCase kOutcomes[] = {
    {"all_done", "DDDD", true, "0123", ""},
    {"one_failed_the_rest_go_on", "DFDD", false, "0123", "LIB1.DAT: failed\n"},
    {"the_last_failed", "DDDF", false, "0123", "LIB3.DAT: failed\n"},
    {"a_stop_ends_the_reports_there", "DSDD", false, "01", "LIB1.DAT: stopped\n"},
    {"a_stop_first", "SDDD", false, "0", "LIB0.DAT: stopped\n"},
    {"a_process_that_ends_early", "DXDD", false, "023", "LIB1.DAT: " + kLost + "\n"},
    {"a_failure_then_a_process_that_ends_early", "FDXD", false, "013",
     "LIB0.DAT: failed\nLIB2.DAT: " + kLost + "\n"},
};

struct OutcomeRun {
    OutcomeCase outcomes;
    unsigned jobs;
};

class BatchOutcomeTest : public testing::TestWithParam<OutcomeRun> {};

TEST_P(BatchOutcomeTest, TheResultAndTheReportsFollowTheOutcomes) {
    const OutcomeCase& c = GetParam().outcomes;
    const std::string letters = c.jobs;
    const std::vector<std::string> libraries = Libraries(letters.size());
    const RunOutput run = RunJobs(libraries, GetParam().jobs, [&](size_t i) {
        ReportResult(std::to_string(i));
        switch (letters[i]) {
            case 'F':
                ReportProblem(libraries[i], "failed");
                return JobOutcome::Failed;
            case 'S':
                ReportProblem(libraries[i], "stopped");
                return JobOutcome::StopRun;
            case 'X':
                _exit(0);
            default:
                return JobOutcome::Done;
        }
    });
    EXPECT_EQ(run.allDone, c.allDone);
    std::string out;
    for (const char digit : c.out) out += std::string(1, digit) + "\n";
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err, WithCommandName(c.err));
}

std::vector<OutcomeRun> OutcomeRuns() {
    std::vector<OutcomeRun> runs;
    for (const OutcomeCase& outcomes : kOutcomes) {
        for (const unsigned jobs : {1u, 3u}) {
            if (jobs == 1 && std::string(outcomes.jobs).find('X') != std::string::npos) continue;
            runs.push_back({outcomes, jobs});
        }
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Outcomes, BatchOutcomeTest, testing::ValuesIn(OutcomeRuns()),
                         [](const testing::TestParamInfo<OutcomeRun>& run) {
                             return std::string(run.param.outcomes.name) + "_with_" +
                                    std::to_string(run.param.jobs) + "_jobs";
                         });

TEST(BatchRun, ARunOfNoLibrariesIsDoneAndSaysNothing) {
    for (const unsigned jobs : {1u, 8u}) {
        const RunOutput run = RunJobs({}, jobs, [](size_t) { return JobOutcome::Failed; });
        EXPECT_TRUE(run.allDone);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
    }
}

struct CountCase {
    const char* name;
    size_t count;
    const char* grouped;
};

class GroupedCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(GroupedCountTest, GroupsThousands) {
    EXPECT_EQ(GroupedCount(GetParam().count), GetParam().grouped);
}

INSTANTIATE_TEST_SUITE_P(Counts, GroupedCountTest,
                         testing::Values(CountCase{"zero", 0, "0"},
                                         CountCase{"three_digits", 999, "999"},
                                         CountCase{"four_digits", 1000, "1,000"},
                                         CountCase{"six_digits", 312000, "312,000"},
                                         CountCase{"seven_digits", 1234567, "1,234,567"}),
                         ParamName());

// Jobs that leave their syncs to the run: each opens a folder of its own and writes a file
// there; once synced, the run reports each as its settle says, in the folder's order.
RunOutput RunSyncedJobs(const TempDirectory& dir, size_t count, unsigned jobs) {
    return RunJobs(Libraries(count), jobs, [&](size_t i) {
        DosFolder* folder = nullptr;
        const std::string name = "LIB" + std::to_string(i);
        if (DosOpenFolder(dir.File(name).c_str(), true, &folder) != 0) return JobOutcome::Failed;
        DosStream* file = StreamCreateIn(folder, "X.PNG");
        const bool written = file != nullptr && StreamClose(file) == 0;
        const bool left = LeaveSyncToRun(folder, [name, written](bool synced) {
            ReportResult(name + (synced ? ": on storage" : ": not on storage"));
            return synced && written ? JobOutcome::Done : JobOutcome::Failed;
        });
        DosCloseFolder(folder);
        return left ? JobOutcome::Done : JobOutcome::Failed;
    });
}

TEST(BatchRun, JobsThatLeaveTheirSyncsAreReportedInOrderOnceSynced) {
    for (const unsigned jobs : {1u, 3u}) {
        const TempDirectory dir;
        const RunOutput output = RunSyncedJobs(dir, 5, jobs);
        EXPECT_TRUE(output.allDone) << jobs;
        std::string expected;
        for (int i = 0; i < 5; ++i) expected += "LIB" + std::to_string(i) + ": on storage\n";
        EXPECT_EQ(output.out, expected) << jobs;
    }
}

// The first job is synced alone, the next two together: each time one sync of the file
// system, then one for each job's folder. A failure of the first fails every job it covered,
// a failure of a folder's that job alone.
TEST(BatchRun, AFailedSyncFailsExactlyTheJobsItCovered) {
    const std::vector<std::vector<bool>> failedBySync{
        {true, false, false}, {true, false, false}, {false, true, true},
        {false, true, false}, {false, false, true}};
    for (size_t nth = 1; nth <= failedBySync.size(); ++nth) {
        const TempDirectory dir;
        ClearFileFaults();
        InjectFileFault(FileOp::Sync, static_cast<int>(nth), FaultKind::Fail);
        const RunOutput output = RunSyncedJobs(dir, 3, 1);
        ClearFileFaults();
        EXPECT_FALSE(output.allDone) << nth;
        std::string expected;
        for (size_t i = 0; i < 3; ++i) {
            const bool failed = failedBySync[nth - 1][i];
            expected += "LIB" + std::to_string(i) + (failed ? ": not" : ":") + " on storage\n";
        }
        EXPECT_EQ(output.out, expected) << nth;
    }
}

// What the jobs that place their files saw, in the order it happened: S a sync began (of a
// file system or a folder), Pn job n placed its file after its data was synced, Dn job n
// dropped it, Rn job n was reported on storage, Fn not. Kept in the test's own process.
std::string gPlacingEvents;

void Note(const std::string& event) { gPlacingEvents += event + " "; }

// Jobs that write X.PNG under a temporary name, left open, and leave its sync and its naming
// to the run; their settle says whether it is on storage.
RunOutput RunPlacingJobs(const TempDirectory& dir, size_t count, unsigned jobs) {
    return RunJobs(Libraries(count), jobs, [&](size_t i) {
        DosFolder* folder = nullptr;
        const std::string name = "LIB" + std::to_string(i);
        const std::string n = std::to_string(i);
        if (DosOpenFolder(dir.File(name).c_str(), true, &folder) != 0) return JobOutcome::Failed;
        DosStream* file = StreamCreateIn(folder, "X.$00");
        const bool written = file != nullptr &&
                             StreamWrite(name.data(), name.size(), 1, file) == 1 &&
                             StreamFlush(file) == 0;
        const auto place = [folder, file, n](bool dataSynced) {
            Note((dataSynced ? "P" : "D") + n);
            const bool closed = StreamClose(file) == 0;
            if (dataSynced && closed && DosRenameIn(folder, "X.$00", "X.PNG") == 0) return true;
            DosRemoveIn(folder, "X.$00");
            return false;
        };
        const auto settle = [folder, name, n, written](bool synced) {
            Note((synced ? "R" : "F") + n);
            ReportResult(name + (synced ? ": on storage" : ": not on storage"));
            DosCloseFolder(folder);
            return synced && written ? JobOutcome::Done : JobOutcome::Failed;
        };
        if (written && LeaveSyncAndPlaceToRun(folder, place, settle)) return JobOutcome::Done;
        if (file != nullptr) StreamClose(file);
        DosCloseFolder(folder);
        return JobOutcome::Failed;
    });
}

// Three jobs in one process: the first synced alone, then the next two. Their data is synced
// before any is placed, and each is placed before its folder is synced and it is reported. A
// failed sync of the data drops the files of every job it covered; a failed placing or folder
// sync fails that job alone.
struct PlacingCase {
    const char* name;
    int failingSync;        // 0 for none
    const char* takenName;  // a library whose X.PNG is there already, so placing it fails
    const char* events;
    const char* placed;  // the libraries whose X.PNG is the job's, by their digits
};

class BatchPlacingTest : public testing::TestWithParam<PlacingCase> {};

TEST_P(BatchPlacingTest, PlacesEachJobBetweenTheSyncOfItsDataAndThatOfItsFolder) {
    const PlacingCase& c = GetParam();
    const TempDirectory dir;
    if (c.takenName[0] != '\0') {
        dir.MakeDirectory(c.takenName);
        dir.Write(std::string(c.takenName) + "/X.PNG", "other");
    }
    gPlacingEvents.clear();
    ClearFileFaults();
    for (int nth = 1; nth <= 8; ++nth) InjectFileAct(FileOp::Sync, nth, [] { Note("S"); });
    InjectFileFault(FileOp::Sync, c.failingSync, FaultKind::Fail);
    const RunOutput output = RunPlacingJobs(dir, 3, 1);
    ClearFileFaults();
    EXPECT_EQ(gPlacingEvents, c.events);
    std::string out;
    for (size_t i = 0; i < 3; ++i) {
        const std::string name = "LIB" + std::to_string(i);
        const bool placed = std::string(c.placed).find('0' + i) != std::string::npos;
        out += name + (placed ? ": on storage\n" : ": not on storage\n");
        if (placed) {
            EXPECT_EQ(dir.Read(name + "/X.PNG"), name);
        }
        EXPECT_FALSE(dir.Has(name + "/X.$00")) << name;
    }
    EXPECT_EQ(output.out, out);
    EXPECT_EQ(output.allDone, std::string(c.placed) == "012");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BatchPlacingTest,
    testing::Values(
        PlacingCase{"none", 0, "", "S P0 S R0 S P1 P2 S R1 S R2 ", "012"},
        PlacingCase{"the_first_data", 1, "", "S D0 F0 S P1 P2 S R1 S R2 ", "12"},
        PlacingCase{"the_first_folder", 2, "", "S P0 S F0 S P1 P2 S R1 S R2 ", "12"},
        PlacingCase{"the_data_of_two", 3, "", "S P0 S R0 S D1 D2 F1 F2 ", "0"},
        PlacingCase{"the_second_folder", 4, "", "S P0 S R0 S P1 P2 S F1 S R2 ", "02"},
        PlacingCase{"a_name_taken", 0, "LIB1", "S P0 S R0 S P1 P2 S F1 S R2 ", "02"}),
    ParamName());

TEST(BatchRun, JobsThatPlaceTheirFilesAreReportedInOrderAcrossWorkers) {
    const TempDirectory dir;
    const RunOutput output = RunPlacingJobs(dir, 9, 3);
    EXPECT_TRUE(output.allDone);
    std::string expected;
    for (int i = 0; i < 9; ++i) {
        const std::string name = "LIB" + std::to_string(i);
        expected += name + ": on storage\n";
        EXPECT_EQ(dir.List(name), std::vector<std::string>{"X.PNG"}) << name;
    }
    EXPECT_EQ(output.out, expected);
}

TEST(BatchRun, OutsideARunAJobSyncsAndPlacesItself) {
    EXPECT_FALSE(LeaveSyncAndPlaceToRun(
        nullptr, [](bool) { return true; }, [](bool) { return JobOutcome::Done; }));
}

// Runs the run in a child process, which keeps what it said in dir's files "out" and "err":
// its exit status, or -1 when it has not ended (with every worker it started) in time, and
// is killed.
int RunInChild(const TempDirectory& dir, const std::function<RunOutput()>& run) {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const RunOutput output = run();
        dir.Write("out", output.out);
        dir.Write("err", output.err);
        _exit(output.allDone ? 0 : 1);
    }
    close(ends[1]);
    // The workers hold the pipe's end too: it closes once the last of them has ended.
    pollfd ended{ends[0], POLLIN, 0};
    const bool inTime = child > 0 && poll(&ended, 1, kPatienceMilliseconds) == 1;
    close(ends[0]);
    if (child < 0) return -1;
    if (!inTime) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return inTime && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first worker to sync a file system is killed while it holds the run's shared sync: the
// others still sync theirs and the run ends; the killed worker's jobs are reported lost, never
// on storage.
TEST(BatchRun, AWorkerKilledWhileItSyncsForTheOthersLeavesThemGoing) {
    constexpr size_t kCount = 12;
    const TempDirectory dir;
    const std::string token = dir.File("killed");
    const int status = RunInChild(dir, [&] {
        ClearFileFaults();
        InjectFileAct(FileOp::Sync, 1, [token] {
            if (open(token.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600) >= 0) raise(SIGKILL);
        });
        return RunSyncedJobs(dir, kCount, 3);
    });
    ASSERT_EQ(status, 1);
    ASSERT_TRUE(dir.Has("killed"));
    std::string expectedOut;
    std::string expectedErr;
    const std::string out = dir.Read("out");
    for (size_t i = 0; i < kCount; ++i) {
        const std::string name = "LIB" + std::to_string(i);
        const std::string synced = name + ": on storage\n";
        if (out.find(synced) != std::string::npos) {
            expectedOut += synced;
        } else {
            expectedErr += std::string(CommandName()) + ": " + name + ".DAT: " + kLost + "\n";
        }
    }
    EXPECT_EQ(out, expectedOut);
    EXPECT_EQ(dir.Read("err"), expectedErr);
    EXPECT_NE(expectedErr, "");
}

}  // namespace
