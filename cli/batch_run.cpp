// The batch engine: workers that take the next library from a counter they share, send
// what each job reported through a pipe, and a parent that prints it in the folder's order
// and, on SIGINT or SIGTERM, stops them all before it ends.
#include "cli/batch_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "cli/command_messages.h"

namespace {

// The signals that stop a run early. The program then ends with the status a shell gives a
// program such a signal ended: 130 for SIGINT, 143 for SIGTERM.
constexpr int kStopSignals[] = {SIGINT, SIGTERM};
constexpr int kSignalStatusBase = 128;
// How long stopped workers have to end before they are killed outright: they end at once,
// unless the host keeps them waiting in a file call.
constexpr int kStopPatienceMilliseconds = 1000;

// The stop signal the parent of workers was sent; 0 while none came.
volatile sig_atomic_t gStopSignal = 0;
// Whether this process shows the progress line, which a stop then clears.
volatile sig_atomic_t gProgressShown = 0;
// Whether this process tells the user of a stop: the program's own process does, a worker not.
volatile sig_atomic_t gReportsStop = 1;

sigset_t StopSignalSet() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : kStopSignals) sigaddset(&signals, signal);
    return signals;
}

// A name the programs give their temporary files: "NAME.$00" to "NAME.$99".
bool IsTemporaryName(const char* name) {
    const char* last = std::strrchr(name, '/');
    const char* base = last == nullptr ? name : last + 1;
    const size_t length = std::strlen(base);
    return length > 4 && base[length - 4] == '.' && base[length - 3] == '$' &&
           base[length - 2] >= '0' && base[length - 2] <= '9' && base[length - 1] >= '0' &&
           base[length - 1] <= '9';
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Calls visit(name) for each entry of the open directory. Safe in a signal handler: the
// host's directory call, no allocation.
template <typename Visit>
void ForEachEntry(int directory, Visit visit) {
    alignas(struct dirent64) char entries[4096];
    for (;;) {
        const long got = syscall(SYS_getdents64, directory, entries, sizeof entries);
        if (got <= 0) return;
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
            at += entry->d_reclen;
            visit(entry->d_name);
        }
    }
}

// Removes the temporary names in folder that the open file has: an unnamed file that was
// given a temporary name on its way to its own.
void RemoveTemporaryNamesOf(const char* folder, const struct stat& file) {
    const int directory = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return;
    ForEachEntry(directory, [&](const char* name) {
        struct stat named;
        if (IsTemporaryName(name) && fstatat(directory, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(named, file)) {
            unlinkat(directory, name, 0);
        }
    });
    close(directory);
}

// "/proc/self/fd/N", spelled without the C library's formatting, which a handler may not use.
void DescriptorLink(int descriptor, char (&link)[32]) {
    static constexpr char kStart[] = "/proc/self/fd/";
    std::memcpy(link, kStart, sizeof kStart);
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + descriptor % 10);
        descriptor /= 10;
    } while (descriptor > 0);
    char* end = link + sizeof kStart - 1;
    while (count > 0) *end++ = digits[--count];
    *end = '\0';
}

// When the descriptor writes a file that bears a temporary name, removes that name. The
// host names the file an open descriptor writes as it stands now: a temporary renamed into
// place already bears its own name and stays; an unnamed file reads "FOLDER/#N (deleted)",
// and the temporary names it was linked under since are found in FOLDER.
void RemoveTemporaryOpenOn(int descriptor) {
    const int flags = fcntl(descriptor, F_GETFL);
    struct stat file;
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY || fstat(descriptor, &file) != 0 ||
        !S_ISREG(file.st_mode) || file.st_nlink == 0) {
        return;
    }
    char link[32];
    DescriptorLink(descriptor, link);
    char path[PATH_MAX];
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0) return;
    path[length] = '\0';
    struct stat named;
    if (lstat(path, &named) == 0 && SameFile(named, file)) {
        if (IsTemporaryName(path)) unlink(path);
        return;
    }
    char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return;
    slash[slash == path ? 1 : 0] = '\0';
    RemoveTemporaryNamesOf(path, file);
}

// Removes the temporary files this process is writing, whatever part of the program made
// them, so that a stopped job leaves only the files it had finished.
void RemoveOwnTemporaries() {
    const int descriptors = open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptors < 0) return;
    ForEachEntry(descriptors, [&](const char* name) {
        int descriptor = 0;
        for (const char* digit = name; *digit != '\0'; ++digit) {
            if (*digit < '0' || *digit > '9') return;
            descriptor = descriptor * 10 + (*digit - '0');
        }
        if (name[0] != '\0' && descriptor != descriptors) RemoveTemporaryOpenOn(descriptor);
    });
    close(descriptors);
}

void WriteToStandardError(const char* text) {
    for (size_t done = 0, length = std::strlen(text); done < length;) {
        const ssize_t written = write(STDERR_FILENO, text + done, length - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<size_t>(written);
    }
}

// "PROGRAM: stopped by SIGTERM; ...", written as a signal handler may: reports come out in
// the folder's order, so the libraries reported before this line are the ones done.
void ReportStop(int signal) {
    if (gProgressShown != 0) WriteToStandardError("\r\033[K");
    WriteToStandardError(CommandName());
    WriteToStandardError(signal == SIGINT ? ": stopped by SIGINT" : ": stopped by SIGTERM");
    WriteToStandardError("; the libraries not reported above were not done\n");
}

// The end of a process that runs jobs, on a stop signal or its parent's death. A worker
// leaves the line to its parent.
void StopThisProcess(int signal) {
    RemoveOwnTemporaries();
    if (gReportsStop != 0) ReportStop(signal);
    _exit(kSignalStatusBase + signal);
}

void RecordStop(int signal) { gStopSignal = signal; }

// The handling of the stop signals for the length of a run; the program's own after it.
class StopSignalHandling {
public:
    explicit StopSignalHandling(void (*handler)(int)) {
        struct sigaction action {};
        action.sa_handler = handler;
        action.sa_mask = StopSignalSet();
        for (size_t i = 0; i < std::size(kStopSignals); ++i) {
            sigaction(kStopSignals[i], &action, &previous_[i]);
        }
    }
    ~StopSignalHandling() {
        for (size_t i = 0; i < std::size(kStopSignals); ++i) {
            sigaction(kStopSignals[i], &previous_[i], nullptr);
        }
    }
    StopSignalHandling(const StopSignalHandling&) = delete;
    StopSignalHandling& operator=(const StopSignalHandling&) = delete;

private:
    struct sigaction previous_[std::size(kStopSignals)];
};

// A worker's first steps, while the stop signals are still blocked as its parent blocked
// them: it stops on them, and on the death of its parent, then takes them.
void StartWorkerSignals(pid_t parent) {
    gProgressShown = 0;
    gReportsStop = 0;
    struct sigaction action {};
    action.sa_handler = StopThisProcess;
    action.sa_mask = StopSignalSet();
    for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have died before the worker asked to learn of it.
    if (getppid() != parent) StopThisProcess(SIGTERM);
    const sigset_t signals = StopSignalSet();
    sigprocmask(SIG_UNBLOCK, &signals, nullptr);
}

// The program's end once a stop signal has ended the run early and its workers are gone.
[[noreturn]] void EndOnSignal(int signal) {
    std::fflush(stdout);
    std::fflush(stderr);
    ReportStop(signal);
    std::exit(kSignalStatusBase + signal);
}

// What the workers of a run share: the next library to take, whether to stop taking, and the
// board their syncs are shared on (in the same mapping, at the same address in each).
struct SharedCounter {
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
    DosSyncBoard* board = nullptr;
};
// Where the board starts in the mapping, after the counter.
constexpr size_t kBoardOffset =
    (sizeof(SharedCounter) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
    alignof(std::max_align_t);
static_assert(std::atomic<size_t>::is_always_lock_free, "the counter works across processes");

struct JobReport {
    JobOutcome outcome;
    std::string messages;  // as KeepMessagesIn encodes them
};

// A report on the pipe: the library's index (8 bytes), its outcome (1), the length of its
// messages (4), then the messages.
constexpr size_t kFrameHeaderSize = 13;

void PutNumber(std::string& bytes, uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
}

uint64_t TakeNumber(const std::string& bytes, size_t at, int size) {
    uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
        value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return value;
}

bool WriteWhole(int descriptor, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

// The syncs the jobs of this process left to it, and the reports that wait for them. With a
// board, the file systems' syncs are shared with the run's other workers.
class OwedSyncs {
public:
    using Deliver = std::function<bool(size_t index, const JobReport& report)>;
    using Place = std::function<bool(bool dataSynced)>;

    explicit OwedSyncs(DosSyncBoard* board = nullptr)
        : set_(DosNewSyncSet(board)), mostHeld_(MostHeld()) {}
    ~OwedSyncs() { DosFreeSyncSet(set_); }
    OwedSyncs(const OwedSyncs&) = delete;
    OwedSyncs& operator=(const OwedSyncs&) = delete;

    bool Take(DosFolder* folder, Place place, std::function<JobOutcome(bool)> settle) {
        if (set_ == nullptr || settle_ || DosOweFolderSync(set_, folder) != 0) return false;
        place_ = std::move(place);
        settle_ = std::move(settle);
        return true;
    }
    // The report of the job just run goes out now, or waits for its sync; false once the
    // reports can no longer be delivered.
    bool Report(size_t index, JobReport report, const Deliver& deliver) {
        if (!settle_) return deliver(index, report);
        if (held_.empty()) heldSince_ = Now();
        held_.push_back({index, std::move(report), std::move(place_), std::move(settle_)});
        place_ = nullptr;
        settle_ = nullptr;
        // A worker's first job waits for its sync, made or found made, so that the run's
        // first reports come at once however much the other workers write meanwhile.
        return Advance(deliver, held_.size() >= mostHeld_ || batch_ == 1);
    }
    // Waits for storage once for every job held, and reports them.
    bool Settle(const Deliver& deliver) { return Advance(deliver, true); }

private:
    // Reports the held jobs once their sync is made: when it is due and no other worker is
    // syncing their file system just then (a worker that waited for another's sync would
    // only wait for the next), or as soon as another worker's sync covered them; with wait,
    // waits for it. Their data first, then their placing, then their folders.
    bool Advance(const Deliver& deliver, bool wait) {
        if (held_.empty()) return true;
        const bool due =
            wait || held_.size() >= batch_ || Now() - heldSince_ >= kLongestHeldSeconds;
        if (!due && !DosOwedSyncsCovered(set_)) return true;
        const DosSyncedEach dataSynced = [](size_t i, int result, void* context) {
            static_cast<OwedSyncs*>(context)->held_[i].dataSynced = result == 0;
        };
        if (wait) {
            DosSyncOwedFileSystems(set_, dataSynced, this);
        } else if (!DosTrySyncOwedFileSystems(set_, dataSynced, this)) {
            return true;
        }
        for (Held& held : held_) {
            if (held.place) held.placed = held.place(held.dataSynced);
        }
        DosSyncOwedFolders(
            set_,
            [](size_t i, int result, void* context) {
                Held& held = static_cast<OwedSyncs*>(context)->held_[i];
                KeepMessagesIn(&held.report.messages);
                held.report.outcome = held.settle(result == 0 && held.placed);
                KeepMessagesIn(nullptr);
            },
            this);
        bool delivered = true;
        for (const Held& held : held_) delivered = delivered && deliver(held.index, held.report);
        held_.clear();
        batch_ = std::min(batch_ * 2, mostHeld_);
        return delivered;
    }

    // A worker waits for its first job alone, so that the first reports come at once, then
    // for twice as many jobs each time, up to this many or the jobs of this long, so that
    // the messages keep coming: a sync of the file system waits for every writer's files,
    // so each one saved lets the others go on.
    static constexpr size_t kMostHeld = 256;
    static constexpr double kLongestHeldSeconds = 2.0;
    // A held job keeps descriptors open until its sync: the set's copy of its folder's, and
    // for a job that places its files, its folder and those files (a library pair at most).
    // The rest are left to the program.
    static constexpr size_t kDescriptorsHeld = 4;
    static constexpr rlim_t kDescriptorsLeft = 64;

    // kMostHeld, or fewer when the host lets this process open too few descriptors for them.
    static size_t MostHeld() {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
            return kMostHeld;
        }
        const rlim_t spare = limit.rlim_cur > kDescriptorsLeft * 2
                                 ? limit.rlim_cur - kDescriptorsLeft
                                 : limit.rlim_cur / 2;
        return std::clamp<size_t>(static_cast<size_t>(spare / kDescriptorsHeld), 1, kMostHeld);
    }

    struct Held {
        size_t index;
        JobReport report;
        Place place;  // null for a job whose files took their names before its sync
        std::function<JobOutcome(bool)> settle;
        bool dataSynced = false;
        bool placed = true;
    };

    static double Now() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

    DosSyncSet* set_;
    Place place_;                                // the running job's, once it left its sync
    std::function<JobOutcome(bool)> settle_;
    std::vector<Held> held_;
    size_t mostHeld_;
    size_t batch_ = 1;  // the jobs the next wait is for
    double heldSince_ = 0;
};

// The process's owed syncs while it runs jobs; null otherwise.
OwedSyncs* gOwedSyncs = nullptr;

// Makes this process's jobs leave their syncs to owed while it lives.
class LeavingSyncs {
public:
    explicit LeavingSyncs(OwedSyncs& owed) { gOwedSyncs = &owed; }
    ~LeavingSyncs() { gOwedSyncs = nullptr; }
    LeavingSyncs(const LeavingSyncs&) = delete;
    LeavingSyncs& operator=(const LeavingSyncs&) = delete;
};

JobReport RunKept(const std::function<JobOutcome(size_t)>& job, size_t index) {
    JobReport report{JobOutcome::Failed, {}};
    KeepMessagesIn(&report.messages);
    report.outcome = job(index);
    KeepMessagesIn(nullptr);
    return report;
}

// The progress line, on standard error when it is a terminal and the run is not quiet.
class ProgressLine {
public:
    explicit ProgressLine(size_t total)
        : total_(total), shown_(isatty(STDERR_FILENO) == 1 && !ResultsQuiet()) {
        gProgressShown = shown_ ? 1 : 0;
    }
    void Clear() {
        if (shown_) std::fputs("\r\033[K", stderr);
    }
    void Show(size_t done) {
        if (!shown_) return;
        std::fprintf(stderr, "\r%s of %s libraries\033[K", GroupedCount(done).c_str(),
                     GroupedCount(total_).c_str());
        std::fflush(stderr);
    }

private:
    size_t total_;
    bool shown_;
};

// Prints the reports that have come in, in the order of libraries, up to the first missing.
class OrderedOutput {
public:
    OrderedOutput(const std::vector<std::string>& libraries, SharedCounter& shared)
        : libraries_(libraries), reports_(libraries.size()), shared_(shared),
          progress_(libraries.size()) {
        progress_.Show(0);
    }
    void Add(size_t index, JobReport report) {
        if (index < reports_.size()) reports_[index] = std::move(report);
        while (!stopped_ && printed_ < reports_.size() && reports_[printed_].has_value()) {
            Print(*reports_[printed_]);
            ++printed_;
        }
    }
    // Libraries taken whose reports never came: their processes ended early.
    void AddMissing() {
        const size_t taken = std::min(shared_.next.load(), reports_.size());
        for (size_t i = printed_; i < taken && !stopped_; ++i) {
            if (reports_[i].has_value()) continue;
            JobReport lost{JobOutcome::Failed, {}};
            KeepMessagesIn(&lost.messages);
            ReportProblem(libraries_[i], "its work ended unexpectedly; nothing was written");
            KeepMessagesIn(nullptr);
            Add(i, std::move(lost));
        }
        progress_.Clear();
    }
    bool AllDone() const { return allDone_ && !stopped_ && printed_ == reports_.size(); }


private:
    void Print(const JobReport& report) {
        if (!report.messages.empty()) {
            progress_.Clear();
            std::fflush(stderr);
            WriteKeptMessages(report.messages);
            std::fflush(stdout);
            std::fflush(stderr);
        }
        allDone_ = allDone_ && report.outcome == JobOutcome::Done;
        if (report.outcome == JobOutcome::StopRun) {
            stopped_ = true;
            shared_.stop = true;
        }
        progress_.Show(printed_ + 1);
    }

    const std::vector<std::string>& libraries_;
    std::vector<std::optional<JobReport>> reports_;
    SharedCounter& shared_;
    ProgressLine progress_;
    size_t printed_ = 0;
    bool stopped_ = false;
    bool allDone_ = true;
};

// Takes libraries until there are none left or the run stops; each report goes to the pipe.
[[noreturn]] void RunWorker(const std::function<JobOutcome(size_t)>& job, size_t count,
                            SharedCounter& shared, int pipe) {
    const OwedSyncs::Deliver send = [pipe](size_t index, const JobReport& report) {
        std::string frame;
        PutNumber(frame, index, 8);
        PutNumber(frame, static_cast<uint64_t>(report.outcome), 1);
        PutNumber(frame, report.messages.size(), 4);
        frame += report.messages;
        return WriteWhole(pipe, frame);
    };
    {
        OwedSyncs owed(shared.board);
        const LeavingSyncs leaving(owed);
        bool delivering = true;
        while (delivering && !shared.stop) {
            const size_t index = shared.next.fetch_add(1);
            if (index >= count) break;
            delivering = owed.Report(index, RunKept(job, index), send);
        }
        if (delivering) owed.Settle(send);
    }
    close(pipe);
    _exit(0);  // the parent's buffers and exit handlers are not the worker's to run
}

// Hands the complete reports in a worker's bytes to output, keeping what is left over.
void TakeReports(std::string& bytes, OrderedOutput& output) {
    size_t at = 0;
    while (bytes.size() - at >= kFrameHeaderSize) {
        const size_t length = TakeNumber(bytes, at + 9, 4);
        if (bytes.size() - at < kFrameHeaderSize + length) break;
        const auto index = static_cast<size_t>(TakeNumber(bytes, at, 8));
        const auto outcome = static_cast<JobOutcome>(TakeNumber(bytes, at + 8, 1));
        output.Add(index, {outcome, bytes.substr(at + kFrameHeaderSize, length)});
        at += kFrameHeaderSize + length;
    }
    bytes.erase(0, at);
}

struct Worker {
    pid_t process;
    int pipe;
    std::string pending;
};

bool RunInThisProcess(const std::vector<std::string>& libraries,
                      const std::function<JobOutcome(size_t)>& job, SharedCounter& shared) {
    const StopSignalHandling stopping(StopThisProcess);
    OrderedOutput output(libraries, shared);
    const OwedSyncs::Deliver add = [&output](size_t index, const JobReport& report) {
        output.Add(index, report);
        return true;
    };
    {
        OwedSyncs owed;
        const LeavingSyncs leaving(owed);
        for (size_t i = 0; i < libraries.size() && !shared.stop; ++i) {
            shared.next = i + 1;
            owed.Report(i, RunKept(job, i), add);
        }
        owed.Settle(add);
    }
    output.AddMissing();
    return output.AllDone();
}

// Starts the workers, with the stop signals blocked; fewer when the host refuses more
// processes (at least one runs here otherwise: the caller then runs the run itself).
std::vector<Worker> StartWorkers(unsigned count, const std::function<JobOutcome(size_t)>& job,
                                 size_t libraries, SharedCounter& shared) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t parent = getpid();
    std::vector<Worker> workers;
    for (unsigned i = 0; i < count; ++i) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) break;
        const pid_t process = fork();
        if (process < 0) {
            close(ends[0]);
            close(ends[1]);
            break;
        }
        if (process == 0) {
            close(ends[0]);
            for (const Worker& other : workers) close(other.pipe);
            StartWorkerSignals(parent);
            RunWorker(job, libraries, shared, ends[1]);
        }
        close(ends[1]);
        workers.push_back({process, ends[0], {}});
    }
    return workers;
}

// Sends the signal to every worker still running.
void SignalWorkers(const std::vector<Worker>& workers, const std::vector<pollfd>& waiting,
                   int signal) {
    for (size_t i = 0; i < workers.size(); ++i) {
        if (waiting[i].fd >= 0) kill(workers[i].process, signal);
    }
}

// Reads the workers' reports until every worker has closed its pipe. The stop signals, which
// the caller blocks, come only while it waits; once one has come, the workers are sent it
// too, and those that have not ended after a while are killed.
void CollectReports(std::vector<Worker>& workers, OrderedOutput& output,
                    const sigset_t& waitingMask) {
    std::vector<pollfd> waiting;
    for (const Worker& worker : workers) waiting.push_back({worker.pipe, POLLIN, 0});
    size_t open = workers.size();
    char buffer[1 << 16];
    bool stopping = false;
    const timespec patience{kStopPatienceMilliseconds / 1000,
                            (kStopPatienceMilliseconds % 1000) * 1000000L};
    while (open > 0) {
        if (gStopSignal != 0 && !stopping) {
            SignalWorkers(workers, waiting, gStopSignal);
            stopping = true;
        }
        const int ready =
            ppoll(waiting.data(), waiting.size(), stopping ? &patience : nullptr, &waitingMask);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (ready == 0) {
            SignalWorkers(workers, waiting, SIGKILL);
            continue;
        }
        for (size_t i = 0; i < waiting.size(); ++i) {
            if (waiting[i].fd < 0 || waiting[i].revents == 0) continue;
            const ssize_t got = read(waiting[i].fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                close(waiting[i].fd);
                waiting[i].fd = -1;
                --open;
                continue;
            }
            workers[i].pending.append(buffer, static_cast<size_t>(got));
            TakeReports(workers[i].pending, output);
        }
    }
    for (const Worker& worker : workers) {
        while (waitpid(worker.process, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

// Runs the run in workers, with the stop signals blocked but while it waits for their reports;
// false in started when not one worker could be started (nothing was run then).
bool RunInWorkers(const std::vector<std::string>& libraries, unsigned count,
                  const std::function<JobOutcome(size_t)>& job, SharedCounter& shared,
                  bool& started) {
    const sigset_t stopSignals = StopSignalSet();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &stopSignals, &before);
    gStopSignal = 0;
    const StopSignalHandling stopping(RecordStop);
    std::vector<Worker> workers = StartWorkers(count, job, libraries.size(), shared);
    started = !workers.empty();
    bool allDone = false;
    if (started) {
        OrderedOutput output(libraries, shared);
        CollectReports(workers, output, before);
        if (gStopSignal == 0) output.AddMissing();
        allDone = output.AllDone();
    }
    // A signal that came while the workers were started is taken here, and recorded.
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return allDone;
}

}  // namespace

unsigned DefaultJobCount() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1;
}

bool LeaveSyncToRun(DosFolder* folder, std::function<JobOutcome(bool synced)> settle) {
    return gOwedSyncs != nullptr && gOwedSyncs->Take(folder, nullptr, std::move(settle));
}

bool LeaveSyncAndPlaceToRun(DosFolder* folder, std::function<bool(bool dataSynced)> place,
                            std::function<JobOutcome(bool synced)> settle) {
    return gOwedSyncs != nullptr && place &&
           gOwedSyncs->Take(folder, std::move(place), std::move(settle));
}

std::string GroupedCount(size_t count) {
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

bool RunBatch(const std::vector<std::string>& libraries, unsigned jobs,
              const std::function<JobOutcome(size_t)>& job) {
    const size_t mapped = kBoardOffset + DosSyncBoardSize();
    void* memory =
        mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) jobs = 1;
    SharedCounter local;
    SharedCounter& shared = memory == MAP_FAILED ? local : *new (memory) SharedCounter;
    if (memory != MAP_FAILED) {
        shared.board = DosStartSyncBoard(static_cast<char*>(memory) + kBoardOffset);
    }
    const unsigned workersWanted =
        static_cast<unsigned>(std::min<size_t>(jobs, libraries.size()));
    bool allDone = false;
    bool started = false;
    if (workersWanted > 1) allDone = RunInWorkers(libraries, workersWanted, job, shared, started);
    if (!started && gStopSignal == 0) allDone = RunInThisProcess(libraries, job, shared);
    if (memory != MAP_FAILED) {
        DosEndSyncBoard(shared.board);
        shared.~SharedCounter();
        munmap(memory, mapped);
    }
    if (gStopSignal != 0) EndOnSignal(gStopSignal);
    return allDone;
}
