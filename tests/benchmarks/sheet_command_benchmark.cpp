// Benchmarks of the command-line programs as a user runs them, every run a process of its
// own: one 4,095-picture sheet beside its durable floor (a process that reads the library
// and writes as many bytes durably: a new file, synced, renamed over the output, the folder
// synced), and --all of artwheel-sheet, artwheel-extract and artwheel-pack over 1,000 and
// 3,000 libraries of 64 pictures (the sheets written beside them, the pictures and the
// packed libraries into a new folder), all "Old PrintShop" ones and, for extract and pack,
// of the three small formats in turn, with one job and with one for each processor.
//
// Aims: the sheet within 1.2 times its floor; for each program, 3,000 libraries at most 3.3
// times the cost of 1,000, and with the default jobs at least 6 times faster than with one,
// on 8 free cores or more. Beside the folder runs of extract and the sheet stand their
// durable floors, the same files made or replaced by as many processes with one sync each,
// which tell how far the disk itself lets a run scale with the processors.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/library_state.h"
#include "core/contact_sheet_layout.h"
#include "tests/benchmarks/whole_file.h"
#include "tests/support/library_files.h"

extern char** environ;

namespace {

constexpr uint16_t kLargest = 4095;
constexpr int kFolderPictures = 64;

uint32_t SheetFileSize(uint32_t pictures) {
    return contact_sheet::FileSize(contact_sheet::PictureBands(pictures));
}

// Runs program with args, its output streams on /dev/null; true when it exited with 0.
bool RunProcess(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

std::vector<Bytes> Pictures(int count) {
    std::vector<Bytes> pictures;
    for (int i = 0; i < count; ++i) pictures.push_back(PatternedSmallPicture(static_cast<uint8_t>(i)));
    return pictures;
}
std::vector<std::string> Names(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("PICTURE " + std::to_string(i));
    return names;
}

struct LargeLibrary {
    LargeLibrary() { sync(); }  // on storage before the first run, as in FolderOf

    TempDirectory directory;
    SmallLibraryPaths paths =
        WriteSmallLibrary(directory.path(), "BENCH", OldPrintShop, Pictures(kLargest), Names(kLargest));
    std::string sheet = directory.File("BENCH.BMP");
};

void BM_SheetCommand(benchmark::State& state) {
    const LargeLibrary library;
    for (auto _ : state) {
        if (!RunProcess(ARTWHEEL_SHEET_COMMAND, {"--force", library.paths.dataPath, library.sheet})) {
            state.SkipWithError("the sheet was not written");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * SheetFileSize(kLargest));
}
BENCHMARK(BM_SheetCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SheetDurableFloor(benchmark::State& state) {
    const LargeLibrary library;
    const std::string size = std::to_string(SheetFileSize(kLargest));
    for (auto _ : state) {
        if (!RunProcess(ARTWHEEL_DURABLE_FLOOR,
                        {library.sheet, size, library.paths.dataPath, library.paths.namesPath})) {
            state.SkipWithError("the floor's file was not written");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * SheetFileSize(kLargest));
}
BENCHMARK(BM_SheetDurableFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A folder of count libraries of 64 pictures, made once for every run over that many: all
// "Old PrintShop" ones, or, with formats 3, of the three small formats in turn.
const TempDirectory& FolderOf(int count, int formats = 1) {
    static std::vector<std::pair<int, std::unique_ptr<TempDirectory>>> folders;
    const int key = count * 4 + formats;
    for (const auto& [made, folder] : folders) {
        if (made == key) return *folder;
    }
    auto folder = std::make_unique<TempDirectory>();
    const std::vector<Bytes> pictures = Pictures(kFolderPictures);
    const std::vector<std::string> names = Names(kFolderPictures);
    for (int i = 0; i < count; ++i) {
        WriteSmallLibrary(folder->path(), "LIB" + std::to_string(10000 + i),
                          static_cast<LibraryFormat>(i % formats), pictures, names);
    }
    // The new libraries on storage first, so that no run's syncs pay for writing them.
    sync();
    folders.emplace_back(key, std::move(folder));
    return *folders.back().second;
}

// The pictures of every library of FolderOf(count), as artwheel-extract --all writes them:
// a folder of images for each library, made once, for pack to read.
const std::string& ExtractedFolderOf(int count, int formats = 1) {
    static std::vector<std::pair<int, std::unique_ptr<TempDirectory>>> folders;
    const int key = count * 4 + formats;
    for (const auto& [made, folder] : folders) {
        if (made == key) return folder->path();
    }
    auto folder = std::make_unique<TempDirectory>();
    RunProcess(ARTWHEEL_EXTRACT_COMMAND,
               {"--all", FolderOf(count, formats).path(), folder->path()});
    sync();
    folders.emplace_back(key, std::move(folder));
    return folders.back().second->path();
}

// A folder run's benchmark has the number of libraries and the jobs (0: the default, one
// for each processor) as its arguments, and counts the libraries it went through.
void FolderRunArguments(benchmark::internal::Benchmark* run) {
    run->ArgsProduct({{1000, 3000}, {1, 0}})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
}

void CountLibraries(benchmark::State& state) {
    state.counters["libraries_per_second"] = benchmark::Counter(
        static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

// The --all runs of program for a benchmark of FolderRunArguments. With an output folder,
// each run writes into it afresh: it is removed, outside the timing, before every run.
void RunFolderCommand(benchmark::State& state, const char* program, std::vector<std::string> args,
                      const std::string& output) {
    if (state.range(1) != 0) args.insert(args.begin(), {"--jobs", std::to_string(state.range(1))});
    if (!output.empty()) args.push_back(output);
    for (auto _ : state) {
        if (!output.empty()) {
            state.PauseTiming();
            std::filesystem::remove_all(output);
            sync();
            state.ResumeTiming();
        }
        if (!RunProcess(program, args)) {
            state.SkipWithError("a library's files were not written");
            return;
        }
    }
    CountLibraries(state);
}

void BM_SheetFolderRun(benchmark::State& state) {
    // Every sheet is written; --force replaces those of the run before.
    const TempDirectory& folder = FolderOf(static_cast<int>(state.range(0)));
    RunFolderCommand(state, ARTWHEEL_SHEET_COMMAND, {"--force", "--all", folder.path()}, "");
}

void BM_ExtractFolderRun(benchmark::State& state) {
    const TempDirectory& folder = FolderOf(static_cast<int>(state.range(0)));
    const TempDirectory output;
    RunFolderCommand(state, ARTWHEEL_EXTRACT_COMMAND, {"--all", folder.path()},
                     output.File("PICTURES"));
}

void BM_PackFolderRun(benchmark::State& state) {
    const std::string& images = ExtractedFolderOf(static_cast<int>(state.range(0)));
    const TempDirectory output;
    RunFolderCommand(state, ARTWHEEL_PACK_COMMAND, {"--all", images}, output.File("LIBRARIES"));
}

// The same over libraries of the three small formats: pack --all makes each one as itself,
// the .POG and .SHP ones new with their framing.
void BM_ExtractFolderRunThreeFormats(benchmark::State& state) {
    const TempDirectory& folder = FolderOf(static_cast<int>(state.range(0)), 3);
    const TempDirectory output;
    RunFolderCommand(state, ARTWHEEL_EXTRACT_COMMAND, {"--all", folder.path()},
                     output.File("PICTURES"));
}

void BM_PackFolderRunThreeFormats(benchmark::State& state) {
    const std::string& images = ExtractedFolderOf(static_cast<int>(state.range(0)), 3);
    const TempDirectory output;
    RunFolderCommand(state, ARTWHEEL_PACK_COMMAND, {"--all", images}, output.File("LIBRARIES"));
}

// The durable floor of extract --all over FolderOf(count): the very folders and files it
// writes (their names and sizes taken from its output), made by the jobs processes (0: one
// for each processor) with plain creates, each folder by one of them, and one sync of the
// file system by each at its end. No run that makes those files durable can do less; on a
// disk whose writes do not scale with the processors, neither can the run.
struct FloorFolder {
    std::string name;
    std::vector<std::pair<std::string, size_t>> files;
};

std::vector<FloorFolder> FloorFoldersOf(const std::string& extracted) {
    std::vector<FloorFolder> folders;
    for (const auto& folder : std::filesystem::directory_iterator(extracted)) {
        FloorFolder made{folder.path().filename().string(), {}};
        for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
            made.files.emplace_back(file.path().filename().string(), file.file_size());
        }
        folders.push_back(std::move(made));
    }
    return folders;
}

// One process's share of the floor: every jobs-th folder from first, then the sync.
bool MakeFloorShare(const std::string& root, const std::vector<FloorFolder>& folders,
                    size_t first, size_t jobs, const std::vector<char>& bytes) {
    for (size_t i = first; i < folders.size(); i += jobs) {
        const std::string folder = root + "/" + folders[i].name;
        if (mkdir(folder.c_str(), 0755) != 0) return false;
        for (const auto& [name, size] : folders[i].files) {
            const std::string path = folder + "/" + name;
            const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            const bool written =
                file >= 0 && static_cast<size_t>(write(file, bytes.data(), size)) == size;
            if (file >= 0) close(file);
            if (!written) return false;
        }
    }
    const int any = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = any >= 0 && syncfs(any) == 0;
    if (any >= 0) close(any);
    return synced;
}

// Runs share(job) in jobs processes at once; true when every one succeeded.
template <typename Share>
bool RunInProcesses(size_t jobs, Share share) {
    std::vector<pid_t> children;
    for (size_t job = 0; job < jobs; ++job) {
        const pid_t child = fork();
        if (child == 0) _exit(share(job) ? 0 : 1);
        if (child < 0) break;
        children.push_back(child);
    }
    bool made = children.size() == jobs;
    for (const pid_t child : children) {
        int status = 0;
        made = waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0 && made;
    }
    return made;
}

bool MakeFloorInProcesses(const std::string& root, const std::vector<FloorFolder>& folders,
                          size_t jobs, const std::vector<char>& bytes) {
    if (mkdir(root.c_str(), 0755) != 0) return false;
    return RunInProcesses(jobs, [&](size_t job) {
        return MakeFloorShare(root, folders, job, jobs, bytes);
    });
}

size_t ProcessorsAllowed() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        return static_cast<size_t>(CPU_COUNT(&allowed));
    }
    return 1;
}

// The processes of a floor: the benchmark's jobs, or one for each processor.
size_t FloorJobs(const benchmark::State& state) {
    return state.range(1) != 0 ? static_cast<size_t>(state.range(1)) : ProcessorsAllowed();
}

void BM_ExtractFolderRunDurableFloor(benchmark::State& state) {
    const std::vector<FloorFolder> folders =
        FloorFoldersOf(ExtractedFolderOf(static_cast<int>(state.range(0))));
    size_t largest = 0;
    for (const FloorFolder& folder : folders) {
        for (const auto& file : folder.files) largest = std::max(largest, file.second);
    }
    const std::vector<char> bytes(largest, 1);
    const size_t jobs = FloorJobs(state);
    const TempDirectory output;
    const std::string root = output.File("PICTURES");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(root);
        sync();
        state.ResumeTiming();
        if (!MakeFloorInProcesses(root, folders, jobs, bytes)) {
            state.SkipWithError("the floor's files were not written");
            return;
        }
    }
    CountLibraries(state);
}

// The durable floor of sheet --all --force over FolderOf(count): one process for each job
// (0: one for each processor) reads every jobs-th library (each file in one read) and
// replaces its sheet beside it with as many bytes, written to a new file and renamed over
// the sheet, then syncs the file system once and the folder once. Each replaced sheet is
// held open until then, so that it is freed after the syncs and not inside the renames. The
// sheets stand before each run, as the run before left them for the next --force.
bool ReplaceSheetShare(const std::string& folder, int count, size_t first, size_t jobs,
                       const std::vector<char>& sheet) {
    std::vector<uint8_t> library;
    std::vector<int> replaced;
    for (size_t i = first; i < static_cast<size_t>(count); i += jobs) {
        const std::string base = folder + "/LIB" + std::to_string(10000 + i);
        if (!ReadWholeFile(base + ".DAT", library) || !ReadWholeFile(base + ".NAM", library)) {
            return false;
        }
        const int old = open((base + ".BMP").c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (old >= 0) replaced.push_back(old);
        const std::string temporary = base + ".$00";
        const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool written = file >= 0 && write(file, sheet.data(), sheet.size()) ==
                                              static_cast<ssize_t>(sheet.size());
        if (file >= 0) close(file);
        if (!written || rename(temporary.c_str(), (base + ".BMP").c_str()) != 0) return false;
    }
    const int any = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = any >= 0 && syncfs(any) == 0 && fsync(any) == 0;
    if (any >= 0) close(any);
    for (const int old : replaced) close(old);
    return synced;
}

void BM_SheetFolderRunDurableFloor(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const TempDirectory& folder = FolderOf(count);
    const std::vector<char> sheet(SheetFileSize(kFolderPictures), 1);
    const size_t jobs = FloorJobs(state);
    const auto replaceAll = [&] {
        return RunInProcesses(jobs, [&](size_t job) {
            return ReplaceSheetShare(folder.path(), count, job, jobs, sheet);
        });
    };
    if (!replaceAll()) {
        state.SkipWithError("the floor's sheets were not written");
        return;
    }
    for (auto _ : state) {
        if (!replaceAll()) {
            state.SkipWithError("the floor's sheets were not written");
            return;
        }
    }
    CountLibraries(state);
}

BENCHMARK(BM_SheetFolderRun)->Apply(FolderRunArguments);
BENCHMARK(BM_ExtractFolderRun)->Apply(FolderRunArguments);
BENCHMARK(BM_PackFolderRun)->Apply(FolderRunArguments);
BENCHMARK(BM_ExtractFolderRunThreeFormats)->Apply(FolderRunArguments);
BENCHMARK(BM_PackFolderRunThreeFormats)->Apply(FolderRunArguments);
BENCHMARK(BM_ExtractFolderRunDurableFloor)->Apply(FolderRunArguments);
BENCHMARK(BM_SheetFolderRunDurableFloor)->Apply(FolderRunArguments);

}  // namespace
