// Benchmarks of the work behind each key press: one step to the next picture and one copy
// to the clipboard, with the heap allocations each makes reported as a counter.
//
// A step must allocate no picture memory: the buffers are allocated once at start-up.
#include <benchmark/benchmark.h>

#include "common/buffers.h"
#include "clipboard/copy_to_clipboard.h"
#include "common/library_state.h"
#include "library/picture_library.h"
#include "library/show_next_picture.h"
#include "platform/sim/sim.h"
#include "tests/benchmarks/counting_allocator.h"
#include "tests/support/library_files.h"

namespace {

constexpr int kPictures = 500;

// A fresh desktop with the buffers allocated and a library of kPictures pictures open.
struct OpenLibrary {
    TempDirectory directory;
    OpenLibrary(LibraryFormat format) {
        SimReset();
        AllocateBuffers();
        std::vector<Bytes> pictures;
        std::vector<std::string> names;
        for (int i = 0; i < kPictures; ++i) {
            pictures.push_back(PatternedSmallPicture(static_cast<uint8_t>(i)));
            names.push_back("PICTURE " + std::to_string(i));
        }
        SmallLibraryPaths paths =
            WriteSmallLibrary(directory.path(), "BENCH", format, pictures, names);
        OpenPictureLibrary(paths.dataPath.c_str());
        gLibrary.loaded = 1;
    }
    ~OpenLibrary() {
        CloseLibrary();
        FreeBuffers();
    }
};

void ReportAllocations(benchmark::State& state, long before) {
    state.counters["allocations_per_iteration"] = benchmark::Counter(
        static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

void BM_ShowNextPicture(benchmark::State& state) {
    OpenLibrary library(static_cast<LibraryFormat>(state.range(0)));
    const long before = AllocationCount();
    for (auto _ : state) ShowNextPicture();
    ReportAllocations(state, before);
}
BENCHMARK(BM_ShowNextPicture)->Arg(OldPrintShop)->Arg(NewPrintShop)->Arg(OldPrintMaster);

void BM_ExpandSmallPicture(benchmark::State& state) {
    Bytes picture = PatternedSmallPicture(7);
    std::vector<BYTE> bits(kDisplayBitsSize);
    for (auto _ : state) {
        ExpandSmallPicture(picture.data(), bits.data());
        benchmark::DoNotOptimize(bits.data());
    }
}
BENCHMARK(BM_ExpandSmallPicture);

void BM_CopyToClipboard(benchmark::State& state) {
    OpenLibrary library(OldPrintShop);
    ShowNextPicture();
    const long before = AllocationCount();
    for (auto _ : state) CopyToClipboard(nullptr, static_cast<WPARAM>(state.range(0)));
    ReportAllocations(state, before);
}
BENCHMARK(BM_CopyToClipboard)->Arg(kCommandCopy)->Arg(kCommandThinCopy)->Arg(kCommandSmallCopy);

}  // namespace

BENCHMARK_MAIN();
