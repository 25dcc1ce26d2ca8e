// The memory the desktop program holds while the user steps through a library: F2 pressed
// again and again in the program's window on the Qt backend (offscreen), each step drawn and
// painted, with the heap in use after 100 and after 100,000 steps. It must not grow.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QCoreApplication>
#include <string>
#include <vector>

#include "common/buffers.h"
#include "common/library_state.h"
#include "common/program.h"
#include "library/picture_library.h"
#include "tests/qt/desktop_test_windows.h"
#include "tests/support/library_files.h"

namespace {

constexpr int kPictures = 50;
constexpr long kFewSteps = 100;
constexpr long kManySteps = 100000;
// The heap may move by a few pages as it settles; a step that kept anything would add
// hundreds of kilobytes over the run.
constexpr double kAllowedGrowthBytes = 64 * 1024;

// Bytes allocated and not yet freed, Qt's allocations and the C++ heap's alike.
double HeapInUse() { return static_cast<double>(mallinfo2().uordblks); }

// F2 through the accelerator table and the window procedure, then Qt's paint of the step.
void PressF2(HWND window, HACCEL accelerators) {
    PostMessage(window, WM_KEYDOWN, VK_F2, 0);
    PostMessage(window, WM_KEYUP, VK_F2, 0);
    DispatchPostedMessages(window, accelerators);
    QCoreApplication::processEvents();
}

void BM_QtSteppingHoldsNoMoreMemory(benchmark::State& state) {
    TempDirectory directory;
    std::vector<Bytes> pictures;
    std::vector<std::string> names;
    for (int i = 0; i < kPictures; ++i) {
        pictures.push_back(PatternedSmallPicture(static_cast<uint8_t>(i)));
        names.push_back("PICTURE " + std::to_string(i));
    }
    const SmallLibraryPaths paths =
        WriteSmallLibrary(directory.path(), "BENCH", OldPrintShop, pictures, names);

    HWND window = CreateProgramWindow();
    gMainWindow = window;
    HACCEL accelerators = LoadAccelerators(gInstance, "ArtWheelAcc");
    AllocateBuffers();
    OpenPictureLibrary(paths.dataPath.c_str());
    gLibrary.loaded = 1;

    double afterFew = 0;
    double afterMany = 0;
    for (auto _ : state) {
        for (long step = 0; step < kFewSteps; ++step) PressF2(window, accelerators);
        afterFew = HeapInUse();
        for (long step = kFewSteps; step < kManySteps; ++step) PressF2(window, accelerators);
        afterMany = HeapInUse();
    }
    state.counters["heap_after_100_steps"] = afterFew;
    state.counters["heap_after_100000_steps"] = afterMany;
    state.counters["growth_bytes"] = afterMany - afterFew;
    if (afterMany - afterFew > kAllowedGrowthBytes) {
        state.SkipWithError("the heap grew with the steps");
    }

    CloseLibrary();
    FreeBuffers();
    gMainWindow = nullptr;
    DestroyTestWindow(window);
}
BENCHMARK(BM_QtSteppingHoldsNoMoreMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
