// The batch engine: workers that take the next library from a counter they share, send
// what each job reported through a pipe, and a parent that prints it in the folder's order.
#include "cli/batch_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>

#include "cli/command_messages.h"

namespace {

// What the workers of a run share: the next library to take, and whether to stop taking.
struct SharedCounter {
    std::atomic<size_t> next{0};
    std::atomic<bool> stop{false};
};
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

JobReport RunKept(const std::function<JobOutcome(size_t)>& job, size_t index) {
    JobReport report{JobOutcome::Failed, {}};
    KeepMessagesIn(&report.messages);
    report.outcome = job(index);
    KeepMessagesIn(nullptr);
    return report;
}

// The progress line, on standard error when it is a terminal.
class ProgressLine {
public:
    explicit ProgressLine(size_t total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {}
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
    while (!shared.stop) {
        const size_t index = shared.next.fetch_add(1);
        if (index >= count) break;
        const JobReport report = RunKept(job, index);
        std::string frame;
        PutNumber(frame, index, 8);
        PutNumber(frame, static_cast<uint64_t>(report.outcome), 1);
        PutNumber(frame, report.messages.size(), 4);
        frame += report.messages;
        if (!WriteWhole(pipe, frame)) break;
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
    OrderedOutput output(libraries, shared);
    for (size_t i = 0; i < libraries.size() && !shared.stop; ++i) {
        shared.next = i + 1;
        output.Add(i, RunKept(job, i));
    }
    output.AddMissing();
    return output.AllDone();
}

// Starts the workers; fewer when the host refuses more processes (at least one runs here
// otherwise: the caller then runs the run itself).
std::vector<Worker> StartWorkers(unsigned count, const std::function<JobOutcome(size_t)>& job,
                                 size_t libraries, SharedCounter& shared) {
    std::fflush(stdout);
    std::fflush(stderr);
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
            RunWorker(job, libraries, shared, ends[1]);
        }
        close(ends[1]);
        workers.push_back({process, ends[0], {}});
    }
    return workers;
}

void CollectReports(std::vector<Worker>& workers, OrderedOutput& output) {
    std::vector<pollfd> waiting;
    for (const Worker& worker : workers) waiting.push_back({worker.pipe, POLLIN, 0});
    size_t open = workers.size();
    char buffer[1 << 16];
    while (open > 0) {
        if (poll(waiting.data(), waiting.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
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

}  // namespace

unsigned DefaultJobCount() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1;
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
    void* memory = mmap(nullptr, sizeof(SharedCounter), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) jobs = 1;
    SharedCounter local;
    SharedCounter& shared = memory == MAP_FAILED ? local : *new (memory) SharedCounter;
    const unsigned workersWanted =
        static_cast<unsigned>(std::min<size_t>(jobs, libraries.size()));
    bool allDone;
    std::vector<Worker> workers;
    if (workersWanted > 1) workers = StartWorkers(workersWanted, job, libraries.size(), shared);
    if (workers.empty()) {
        allDone = RunInThisProcess(libraries, job, shared);
    } else {
        OrderedOutput output(libraries, shared);
        CollectReports(workers, output);
        output.AddMissing();
        allDone = output.AllDone();
    }
    if (memory != MAP_FAILED) {
        shared.~SharedCounter();
        munmap(memory, sizeof(SharedCounter));
    }
    return allDone;
}
