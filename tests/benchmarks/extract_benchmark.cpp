// Benchmarks of artwheel-extract and artwheel-pack: a 4,095-picture library of each format out
// as PNG files, beside the floor of creating the same files (names and sizes) in the same run
// (with and without syncing them as the extract does), each timed run after what the last
// one left was put on storage; 4,095 images packed into a library of
// each small format, beside the floor of reading them with libpng and writing the two files durably; and the
// memory one extract holds at most for 8 and for 4,095 pictures. And 4,095 pictures of clip
// art (slants, frames, dots, letters, rings) out as PNG files alone and with their SVG
// drawings (--svg), with the bytes of each kind of file per picture.
//
// Aims: an extract within 1.3 times its synced floor and well under a tenth of a second, a
// pack within 1.3 times its floor; the same peak memory whatever the library's size; the
// drawings a few kilobytes each.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_messages.h"
#include "cli/extract_library.h"
#include "cli/pack_library.h"
#include "common/library_state.h"
#include "core/library_formats.h"
#include "tests/benchmarks/counting_allocator.h"
#include "tests/benchmarks/whole_file.h"
#include "tests/support/drawn_pictures.h"
#include "tests/support/library_files.h"

namespace {

constexpr uint16_t kLargest = 4095;  // the most a names file of 65,535 bytes holds

// A library of count pictures in format (PrintPartner ones of the small picture's size),
// and the folder its pictures go to.
struct ExtractBench {
    TempDirectory directory;
    std::string library;
    std::string folder;
    ExtractOptions options;

    ExtractBench(LibraryFormat format, uint16_t count) : folder(directory.File("OUT")) {
        std::vector<std::string> names;
        for (uint16_t i = 0; i < count; ++i) names.push_back("PICTURE " + std::to_string(i));
        if (format == PrintPartner) {
            std::vector<PartnerPicture> pictures;
            for (uint16_t i = 0; i < count; ++i) {
                pictures.push_back(MakePartnerPicture(names[i], 52, 11, static_cast<uint8_t>(i)));
            }
            library = WritePartnerLibrary(directory.path(), "BENCH", pictures);
            return;
        }
        std::vector<Bytes> pictures;
        for (uint16_t i = 0; i < count; ++i) {
            pictures.push_back(PatternedSmallPicture(static_cast<uint8_t>(i)));
        }
        library = WriteSmallLibrary(directory.path(), "BENCH", format, pictures, names).dataPath;
    }

    bool Extract() {
        std::string messages;
        KeepMessagesIn(&messages);
        const bool done = ExtractLibrary(library, folder, options) == JobOutcome::Done;
        KeepMessagesIn(nullptr);
        return done;
    }
    // The output of the run before removed, and put on storage with whatever else waits to be
    // written, so that a timed run's sync waits for its own files alone.
    void RemoveOutput() {
        std::filesystem::remove_all(folder);
        const int settled = open(directory.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (settled >= 0) syncfs(settled);
        if (settled >= 0) close(settled);
    }
    // The names and sizes of the files one extract writes.
    std::vector<std::pair<std::string, size_t>> OutputFiles() {
        RemoveOutput();
        Extract();
        std::vector<std::pair<std::string, size_t>> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            files.emplace_back(entry.path().filename().string(), entry.file_size());
        }
        RemoveOutput();
        return files;
    }
};

// count pictures of clip art in format, each drawing of the set moved by a pixel or two so
// that no two in a row are the same.
std::string WriteClipArtLibrary(const TempDirectory& directory, LibraryFormat format,
                                uint16_t count) {
    const uint32_t width = format == PrintPartner ? 160 : 88;
    const uint32_t height = format == PrintPartner ? 96 : 52;
    const std::vector<NamedDrawing> drawings = ClipArtDrawings(width, height);
    std::vector<Bytes> pictures;
    std::vector<std::string> names;
    for (uint16_t i = 0; i < count; ++i) {
        const NamedDrawing& drawing = drawings[i % drawings.size()];
        Drawing moved(width, height);
        const int shift = static_cast<int>(i / drawings.size() % 3);
        for (uint32_t y = 0; y + static_cast<uint32_t>(shift) < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                if (!drawing.drawing.Ink(x, y)) continue;
                moved.Set(static_cast<int>(x), static_cast<int>(y) + shift);
            }
        }
        pictures.push_back(moved.rows);
        names.push_back(drawing.name + " " + std::to_string(i));
    }
    if (format != PrintPartner) {
        return WriteSmallLibrary(directory.path(), "CLIPART", format, pictures, names).dataPath;
    }
    std::vector<PartnerPicture> partner;
    for (uint16_t i = 0; i < count; ++i) {
        PartnerPicture picture = MakePartnerPicture(names[i], height, width / 8, 0);
        picture.bitmap = pictures[i];
        partner.push_back(picture);
    }
    return WritePartnerLibrary(directory.path(), "CLIPART", partner);
}

void BM_ExtractLibrary(benchmark::State& state) {
    ExtractBench bench(static_cast<LibraryFormat>(state.range(0)), kLargest);
    for (auto _ : state) {
        state.PauseTiming();
        bench.RemoveOutput();
        state.ResumeTiming();
        if (!bench.Extract()) {
            state.SkipWithError("the pictures were not written");
            return;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLargest);
}
BENCHMARK(BM_ExtractLibrary)
    ->Arg(OldPrintShop)->Arg(NewPrintShop)->Arg(OldPrintMaster)->Arg(PrintPartner)
    ->Unit(benchmark::kMillisecond);

// 4,095 pictures of clip art out as PNG files, with the second argument 1 with their drawings
// too; the counters give the bytes of each kind of file per picture.
void BM_ExtractClipArt(benchmark::State& state) {
    const auto format = static_cast<LibraryFormat>(state.range(0));
    ExtractBench bench(format, 0);
    bench.library = WriteClipArtLibrary(bench.directory, format, kLargest);
    bench.options.svg = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.RemoveOutput();
        state.ResumeTiming();
        if (!bench.Extract()) {
            state.SkipWithError("the pictures were not written");
            return;
        }
    }
    double pngBytes = 0;
    double svgBytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(bench.folder)) {
        const std::string extension = entry.path().extension().string();
        const auto bytes = static_cast<double>(entry.file_size());
        if (extension == ".png") pngBytes += bytes;
        if (extension == ".svg") svgBytes += bytes;
    }
    state.counters["png_bytes_per_picture"] = pngBytes / kLargest;
    state.counters["svg_bytes_per_picture"] = svgBytes / kLargest;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLargest);
}
BENCHMARK(BM_ExtractClipArt)
    ->ArgsProduct({{OldPrintShop, PrintPartner}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The least an extract could do: a new folder, and in it the same files (their names and
// sizes), each created, written in one call and closed; with the second argument 1, the file
// system and the folder synced at the end, as the extract does.
void BM_CreateFilesOfTheSameSizes(benchmark::State& state) {
    ExtractBench bench(static_cast<LibraryFormat>(state.range(0)), kLargest);
    const std::vector<std::pair<std::string, size_t>> files = bench.OutputFiles();
    const std::vector<char> bytes(65536, 'x');
    for (auto _ : state) {
        state.PauseTiming();
        bench.RemoveOutput();
        state.ResumeTiming();
        mkdir(bench.folder.c_str(), 0777);
        const int folder = open(bench.folder.c_str(), O_RDONLY | O_DIRECTORY);
        for (const auto& [name, size] : files) {
            const int file = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
            if (write(file, bytes.data(), size) != static_cast<ssize_t>(size)) {
                state.SkipWithError("a file was not written");
            }
            close(file);
        }
        if (state.range(1) != 0 && (syncfs(folder) != 0 || fsync(folder) != 0)) {
            state.SkipWithError("the files were not synced");
        }
        close(folder);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLargest);
}
BENCHMARK(BM_CreateFilesOfTheSameSizes)
    ->ArgsProduct({{OldPrintShop, NewPrintShop, OldPrintMaster, PrintPartner}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The images of a 4,095-picture extract, and where a pack of them goes.
struct PackBench {
    ExtractBench bench{OldPrintShop, kLargest};
    std::vector<std::string> images;
    std::string library = bench.directory.File("PACKED");

    PackBench() {
        bench.RemoveOutput();
        bench.Extract();
        for (const auto& entry : std::filesystem::directory_iterator(bench.folder)) {
            if (entry.path().extension() == ".png") images.push_back(entry.path().string());
        }
    }
    void RemoveLibrary(LibraryFormat format = OldPrintShop) const {
        std::filesystem::remove(library + DataExtension(format));
        std::filesystem::remove(library + NamesExtension(format));
    }
};

// 4,095 images of an extract packed into a new library of each small format, removed before
// each run: a .POG or .SHP (made new, its records framed) within a tenth of a .DAT's time.
void BM_PackImages(benchmark::State& state) {
    const auto format = static_cast<LibraryFormat>(state.range(0));
    const PackBench pack;
    for (auto _ : state) {
        state.PauseTiming();
        pack.RemoveLibrary(format);
        state.ResumeTiming();
        std::string messages;
        KeepMessagesIn(&messages);
        const bool packed = PackImages(pack.library + DataExtension(format), pack.images);
        KeepMessagesIn(nullptr);
        if (!packed) {
            state.SkipWithError("the images were not packed");
            return;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLargest);
}
BENCHMARK(BM_PackImages)
    ->Arg(OldPrintShop)
    ->Arg(NewPrintShop)
    ->Arg(OldPrintMaster)
    ->Unit(benchmark::kMillisecond);

// A new file in folder holding bytes, on storage.
bool WriteDurably(int folder, const char* name, const std::vector<png_byte>& bytes) {
    const int file = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0) return false;
    const bool written = write(file, bytes.data(), bytes.size()) ==
                             static_cast<ssize_t>(bytes.size()) &&
                         fsync(file) == 0;
    return close(file) == 0 && written;
}

// The least a pack of the same images could do: each read whole and decoded by libpng to
// grey laid over white, its pixels packed one bit each, a 16-byte name for each; then the
// two new files written, each synced, and their folder synced.
void BM_PackFloor(benchmark::State& state) {
    const PackBench pack;
    constexpr size_t kWidth = 88;
    constexpr size_t kHeight = 52;
    std::vector<png_byte> png;
    std::vector<png_byte> grey(kWidth * kHeight);
    for (auto _ : state) {
        state.PauseTiming();
        pack.RemoveLibrary();
        state.ResumeTiming();
        std::vector<png_byte> pictures(pack.images.size() * kWidth * kHeight / 8, 0);
        std::vector<png_byte> names(pack.images.size() * 16, ' ');
        for (size_t i = 0; i < pack.images.size(); ++i) {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            const png_color white{255, 255, 255};
            if (!ReadWholeFile(pack.images[i], png) ||
                png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) {
                state.SkipWithError("an image was not read");
                return;
            }
            image.format = PNG_FORMAT_GRAY;
            if (png_image_finish_read(&image, &white, grey.data(), 0, nullptr) == 0) {
                state.SkipWithError("an image was not decoded");
                return;
            }
            png_byte* record = &pictures[i * kWidth * kHeight / 8];
            for (size_t pixel = 0; pixel < grey.size(); ++pixel) {
                if (grey[pixel] >= 128) continue;
                record[pixel / 8] |= static_cast<png_byte>(0x80u >> (pixel % 8));
            }
            const std::string name = std::filesystem::path(pack.images[i]).stem().string();
            std::copy_n(name.begin(), std::min<size_t>(name.size(), 16), &names[i * 16]);
        }
        const int folder = open(pack.bench.directory.path().c_str(), O_RDONLY | O_DIRECTORY);
        if (!WriteDurably(folder, "PACKED.DAT", pictures) ||
            !WriteDurably(folder, "PACKED.NAM", names) || fsync(folder) != 0) {
            state.SkipWithError("the library was not written");
        }
        close(folder);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLargest);
}
BENCHMARK(BM_PackFloor)->Unit(benchmark::kMillisecond);

// The most memory one extract holds through operator new beyond what was live before it.
void BM_ExtractPeakMemory(benchmark::State& state) {
    ExtractBench bench(static_cast<LibraryFormat>(state.range(0)),
                       static_cast<uint16_t>(state.range(1)));
    size_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.RemoveOutput();
        state.ResumeTiming();
        const size_t live = LiveBytes();
        ResetPeakBytes();
        bench.Extract();
        peak = std::max(peak, PeakBytes() - live);
    }
    state.counters["peak_bytes"] = static_cast<double>(peak);
}
BENCHMARK(BM_ExtractPeakMemory)
    ->ArgsProduct({{OldPrintShop, PrintPartner}, {8, kLargest}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
