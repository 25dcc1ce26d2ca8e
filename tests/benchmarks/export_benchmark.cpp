// Benchmarks of the contact sheet: the sheet of a 4,095-picture library in each format,
// beside the cost of reading that library and writing a file of the sheet's size in the
// same run, and the memory an export holds at most for 8 and for 4,095 pictures.
//
// Aim: a sheet within twice the cost of the read-and-write, and the same peak memory
// whatever the library's size.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "common/library_state.h"
#include "common/program.h"
#include "core/write_contact_sheet.h"
#include "platform/dos.h"
#include "platform/windows.h"
#include "tests/benchmarks/counting_allocator.h"
#include "tests/support/library_files.h"
#include "tests/support/resource_bytes.h"
#include "tests/support/sheet_buffers.h"

namespace {

constexpr uint16_t kLargest = 4095;  // the most a names file of 65,535 bytes holds

uint32_t SheetFileSize(uint16_t pictures) { return 62 + 9504u * ((pictures + 7u) / 8u + 1u); }

// A generated library of count pictures in format, the program's font loaded, buffers to
// write through and a path for the sheet.
struct SheetBench {
    TempDirectory directory;
    SmallLibraryPaths paths;
    SheetLibrary library;
    std::string sheet;
    std::vector<uint8_t> font;
    OwnSheetBuffers buffers;

    SheetBench(LibraryFormat format, uint16_t count) {
        std::vector<Bytes> pictures;
        std::vector<std::string> names;
        for (uint16_t i = 0; i < count; ++i) {
            pictures.push_back(PatternedSmallPicture(static_cast<uint8_t>(i)));
            names.push_back("PICTURE " + std::to_string(i));
        }
        paths = WriteSmallLibrary(directory.path(), "BENCH", format, pictures, names);
        library = {format, count, paths.dataPath.c_str(), paths.namesPath.c_str()};
        sheet = directory.File("BENCH.BMP");
        font = ReadProgramResource("MYFONT", RT_RCDATA).value_or(std::vector<uint8_t>{});
        buffers.font = font.data();
    }
};

void BM_WriteContactSheet(benchmark::State& state) {
    SheetBench bench(static_cast<LibraryFormat>(state.range(0)), kLargest);
    for (auto _ : state) {
        if (WriteContactSheet(bench.library, bench.buffers.Buffers(), bench.sheet.c_str()) !=
            SheetResult::Written) {
            state.SkipWithError("the sheet was not written");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * SheetFileSize(kLargest));
}
BENCHMARK(BM_WriteContactSheet)
    ->Arg(OldPrintShop)->Arg(NewPrintShop)->Arg(OldPrintMaster)->Unit(benchmark::kMillisecond);

// The least an export could do: read both files of the library through the same streams,
// and write as many bytes as the sheet has, a band at a time, to a new file; synced like
// the sheet when the second argument is 1.
void BM_ReadLibraryAndWriteSameBytes(benchmark::State& state) {
    SheetBench bench(static_cast<LibraryFormat>(state.range(0)), kLargest);
    const bool sync = state.range(1) != 0;
    std::vector<uint8_t> chunk(9504, 0);
    const uint32_t size = SheetFileSize(kLargest);
    for (auto _ : state) {
        for (const std::string& path : {bench.paths.dataPath, bench.paths.namesPath}) {
            DosStream* in = StreamOpen(path.c_str(), "rb");
            while (StreamRead(chunk.data(), 1, chunk.size(), in) == chunk.size()) {
            }
            StreamClose(in);
        }
        DosStream* out = StreamOpen(bench.sheet.c_str(), "wb");
        for (uint32_t written = 0; written < size; written += chunk.size()) {
            StreamWrite(chunk.data(), 1, std::min<size_t>(chunk.size(), size - written), out);
        }
        if (sync) StreamSync(out);
        StreamClose(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_ReadLibraryAndWriteSameBytes)
    ->ArgsProduct({{OldPrintShop, NewPrintShop, OldPrintMaster}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The most memory one export holds beyond what was live before it, and its allocations.
void BM_ExportPeakMemory(benchmark::State& state) {
    SheetBench bench(OldPrintShop, static_cast<uint16_t>(state.range(0)));
    size_t peak = 0;
    long allocations = 0;
    for (auto _ : state) {
        const size_t live = LiveBytes();
        ResetPeakBytes();
        const long before = AllocationCount();
        WriteContactSheet(bench.library, bench.buffers.Buffers(), bench.sheet.c_str());
        allocations = AllocationCount() - before;
        peak = std::max(peak, PeakBytes() - live);
    }
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_ExportPeakMemory)->Arg(8)->Arg(kLargest)->Unit(benchmark::kMillisecond);

}  // namespace
