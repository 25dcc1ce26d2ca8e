// Fuzz target: Export Library to BMP of an arbitrary library, with an arbitrary fault
// schedule of the file calls from the command on. A sheet reported saved is a whole BMP of
// the library's bands with every picture the data file holds in its cell; a sheet reported
// not saved leaves the file that was there (or none) and no partial file beside it; the
// library and the picture on show stay as they were.
//
// Input: the container (and whether a file of the sheet's name exists already); the number
// of faults, then (call kind, which one, fail or cut short) for each; then the library as
// the container targets take it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/buffers.h"
#include "common/commands.h"
#include "common/library_state.h"
#include "common/picture_records.h"
#include "common/program.h"
#include "core/contact_sheet_layout.h"
#include "core/library_formats.h"
#include "platform/byte_layout.h"
#include "platform/file_faults.h"
#include "platform/sim/sim.h"
#include "tests/fuzz/fuzz_session.h"
#include "tests/support/library_files.h"

namespace {

constexpr size_t kMostFaults = 4;
constexpr size_t kFaultBytes = 3;

class ExportSession {
public:
    ExportSession(const uint8_t* data, size_t size) {
        format_ = static_cast<LibraryFormat>((size == 0 ? 0 : data[0]) % 3);
        sheetExists_ = size != 0 && (data[0] & 0x08) != 0;
        const size_t faults =
            size < 2 ? 0 : std::min<size_t>(data[1] % (kMostFaults + 1), (size - 2) / kFaultBytes);
        for (size_t i = 0; i < faults; ++i) {
            const uint8_t* f = data + 2 + kFaultBytes * i;
            faults_.push_back(DecodeFault(f[0], f[1], f[2], kEveryFileOp));
        }
        const size_t used = std::min(size, 2 + kFaultBytes * faults);
        library_ = data + used;
        librarySize_ = size - used;
    }

    void Run() {
        Prepare();
        RunProgramOnLibrary(reference_.dataPath, [this] { RunCommand(); }, &broken_);
        AbortIfBroken("Exporting", broken_);
    }

private:
    void Broke(const std::string& what) { broken_.push_back(what); }

    void Prepare() {
        const TempDirectory& directory = FuzzDirectory();
        EmptyFuzzDirectory();
        reference_ = WriteSmallLibraryInput(format_, "SOURCE", library_, librarySize_);
        sheet_ = directory.File("SHEET.BMP");
        // An earlier sheet: a file that begins as a BMP file and is long enough to be one.
        if (sheetExists_) {
            Bytes earlier(32, 'o');
            earlier[0] = 'B';
            earlier[1] = 'M';
            WriteFileBytes(sheet_, earlier);
        }
        data0_ = *FileContents(reference_.dataPath);
        names0_ = *FileContents(reference_.namesPath);
        sheet0_ = FileContents(sheet_);
    }

    void RunCommand() {
        if (gLibrary.loaded != 1) {
            Broke("the library did not load");
            SimPressKey(VK_ESCAPE);
            return;
        }
        count_ = gLibrary.pictureCount;
        shown_ = gLibrary.currentIndex;
        raw_.assign(gRawPicture, gRawPicture + kSmallPictureSize);
        boxesBefore_ = SimMessageBoxes().size();
        ScheduleFaults(faults_);
        SimAnswerOpenFile(sheet_);
        if (sheet0_) SimAnswerMessageBox(IDYES);
        SimChooseMenu(gMainWindow, kCommandExportToBmp);
        SimThen([this] {
            ClearFileFaults();
            Check();
            SimPressKey(VK_ESCAPE);
        });
    }

    void Check() {
        const auto& boxes = SimMessageBoxes();
        const std::string message = boxes.size() > boxesBefore_ ? boxes.back().text : "";
        if (FileContents(reference_.dataPath) != data0_ || FileContents(reference_.namesPath) != names0_) {
            Broke("the library's files changed");
        }
        if (gLibrary.loaded != 1 || gLibrary.currentIndex != shown_ ||
            !std::equal(raw_.begin(), raw_.end(), gRawPicture)) {
            Broke("the picture on show changed");
        }
        // An unfinished sheet stays only when the message names it.
        for (const auto& entry : std::filesystem::directory_iterator(FuzzDirectory().path())) {
            const std::string name = entry.path().filename().string();
            const std::string named =
                "\nThe unfinished file " + FuzzDirectory().File(name) + " could not be removed.";
            if (name.find(".$") != std::string::npos && message.find(named) == std::string::npos) {
                Broke("a partial sheet left unnamed: " + name);
            }
        }
        const std::optional<Bytes> sheet = FileContents(sheet_);
        // A sheet in place whose folder sync failed is saved too, with a note.
        const std::string saved = "File " + sheet_ + " Successfully saved.";
        if (message == saved ||
            message == saved + "\nThe new sheet is in place, but a power cut may undo it.") {
            if (!sheet) {
                Broke("a sheet reported saved is not there");
                return;
            }
            CheckSheet(*sheet);
            return;
        }
        if (message.rfind("Unable to save file " + sheet_ + ".", 0) != 0) {
            Broke("export said: " + message);
        }
        if (sheet != sheet0_) Broke("a failed export changed the file of the sheet's name");
    }

    // The BMP headers for the library's bands, and every picture the data file holds whole
    // in its cell, white where it holds none.
    void CheckSheet(const Bytes& sheet) {
        namespace cs = contact_sheet;
        const uint32_t bands = cs::PictureBands(count_);
        if (sheet.size() != cs::FileSize(bands) || sheet[0] != 'B' || sheet[1] != 'M' ||
            ReadLe32(sheet.data() + bmp_file_header::kFileSize) != sheet.size() ||
            ReadLe32(sheet.data() + bmp_file_header::kPixelOffset) != cs::kPixelOffset) {
            Broke("the sheet's file header does not describe it");
            return;
        }
        const uint8_t* info = sheet.data() + bmp_file_header::kSize;
        if (ReadLe32(info + bitmap_header::kWidth) != cs::kWidth ||
            ReadLe32(info + bitmap_header::kHeight) != cs::ImageHeight(bands) ||
            ReadLe16(info + bitmap_header::kBitCount) != 1) {
            Broke("the sheet's bitmap header does not describe it");
            return;
        }
        const size_t record = PictureRecordSize(format_);
        for (uint32_t i = 0; i < count_; ++i) {
            const size_t start = DataFileHeaderSize(format_) + record * i;
            const bool held = start + record <= data0_.size();
            const uint8_t* picture = held ? data0_.data() + start + RecordPrefixSize(format_)
                                          : nullptr;
            const size_t band = cs::BandOffset(bands, 1 + i / cs::kCellsPerBand);
            const size_t column = cs::CellColumn(i % cs::kCellsPerBand);
            for (uint32_t row = 0; row < kSmallPictureHeight; ++row) {
                const uint8_t* shown =
                    sheet.data() + band + (cs::kPictureTopRow - row) * cs::kRowBytes + column;
                for (uint32_t b = 0; b < kSmallPictureRowBytes; ++b) {
                    const uint8_t want = held ? picture[row * kSmallPictureRowBytes + b] : 0;
                    if (shown[b] != want) {
                        Broke("picture " + std::to_string(i) + " is not in its cell");
                        return;
                    }
                }
            }
        }
    }

    LibraryFormat format_ = OldPrintShop;
    bool sheetExists_ = false;
    std::vector<ScheduledFault> faults_;
    const uint8_t* library_ = nullptr;
    size_t librarySize_ = 0;
    ReferenceLibrary reference_;
    std::string sheet_;
    Bytes data0_;
    Bytes names0_;
    std::optional<Bytes> sheet0_;
    uint32_t count_ = 0;
    uint16_t shown_ = 0;
    Bytes raw_;
    size_t boxesBefore_ = 0;
    std::vector<std::string> broken_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SimReset();
    SimSetSystemMetric(SM_CXSCREEN, 300);
    SimSetSystemMetric(SM_CYSCREEN, 300);
    gLibrary = LibraryState{};
    ExportSession(data, size).Run();
    return 0;
}
