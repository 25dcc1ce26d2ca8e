// One library out as PNG files: a first pass over the library plans every file's name and
// refuses one that exists, a second writes each picture as it is read, and index.csv comes
// last, once every picture it lists is in place.
#include "cli/extract_library.h"

#include <cstdio>
#include <vector>

#include "platform/code_page.h"
#include "cli/command_messages.h"
#include "cli/index_csv.h"
#include "cli/output_folder.h"
#include "cli/png_encode.h"
#include "library/file_dialog.h"
#include "library/interrupted_delete.h"
#include "library/library_paths.h"
#include "library/path_rules.h"
#include "library/read_library_pictures.h"

namespace {

// A PrintPartner picture shows with every row doubled; a small picture as stored.
uint32_t RowRepeat(const LibraryReading& library, const ExtractOptions& options) {
    return options.aspect && library.format == PrintPartner ? 2 : 1;
}

// The characters a file name may not hold on the systems the files may travel to.
bool UnsafeInFileName(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
           c == '"' || c == '<' || c == '>' || c == '|';
}

std::string SafeFileText(const std::string& name) {
    std::string text = Utf8FromCodePage437(name);
    for (char& c : text) {
        if (UnsafeInFileName(static_cast<unsigned char>(c))) c = '_';
    }
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

unsigned DecimalDigits(uint32_t count) {
    unsigned digits = 1;
    for (; count >= 10; count /= 10) ++digits;
    return digits;
}

// NNNN-NAME.png: the index, zero-padded to the digits of the library's count, tells two
// pictures of one name apart. A picture without a name is NNNN.png.
std::string PictureFileName(const LibraryReading& library, const LibraryPicture& picture) {
    char index[16];
    std::snprintf(index, sizeof index, "%0*u",
                  static_cast<int>(DecimalDigits(library.pictureCount)),
                  static_cast<unsigned>(picture.index));
    const std::string text = SafeFileText(picture.name);
    return std::string(index) + (text.empty() ? "" : "-" + text) + ".png";
}

bool HasArea(const LibraryPicture& picture) { return picture.width != 0 && picture.height != 0; }

// index.csv is written as the pictures go, a buffer at a time, so that a library of any
// length costs the same memory; the buffer has room for it and for the longest line.
constexpr size_t kIndexBuffer = 64 * 1024;
constexpr size_t kLongestIndexLine = 512;

struct ExtractRun {
    const ExtractOptions& options;
    const std::string& libraryPath;
    OutputFolder folder;
    std::string firstExisting;  // the first planned name that stands in the folder already
    uint32_t existing = 0;      // how many do
    std::vector<BYTE> png;
    uint32_t written = 0;  // pictures handed on by the writing pass
    OutputFile index;
    std::string indexLines;
};

std::string InFolder(const OutputFolder& folder, const std::string& name) {
    if (!folder.path.empty() && IsPathSeparator(folder.path.back())) return folder.path + name;
    return folder.path + "/" + name;
}

bool PlanPicture(const LibraryReading& library, const LibraryPicture& picture, void* context) {
    auto& run = *static_cast<ExtractRun*>(context);
    if (!HasArea(picture)) return true;
    const std::string name = PictureFileName(library, picture);
    if (!FindEntry(run.folder, name).empty() && run.existing++ == 0) run.firstExisting = name;
    return true;
}

void ReportWriteFailure(ExtractRun& run, const std::string& name, OutputResult result,
                        const std::string& leftName) {
    const std::string path = InFolder(run.folder, name);
    switch (result) {
        case OutputResult::Written:
            return;
        case OutputResult::Exists:
            return ReportProblem(path, "exists already; give --force to replace it");
        case OutputResult::NotReplaceable:
            return ReportProblem(path,
                                 "is not an ordinary file you may write; it cannot be replaced");
        case OutputResult::NotCreated:
            return ReportProblem(path, "cannot create a new file in its folder");
        case OutputResult::WriteFailed:
            return ReportProblem(path, "writing failed (is the disk full?); nothing was replaced");
        case OutputResult::NotRemoved:
            ReportProblem(path, "writing failed (is the disk full?); nothing was replaced");
            return ReportProblem(InFolder(run.folder, leftName),
                                 "an unfinished file that could not be removed");
    }
}

bool WriteFile(ExtractRun& run, const std::string& name, const std::vector<BYTE>& bytes) {
    std::string leftName;
    const OutputResult result =
        WriteOutputFile(run.folder, name, bytes, run.options.force, leftName);
    ReportWriteFailure(run, name, result, leftName);
    return result == OutputResult::Written;
}

void FlushIndex(ExtractRun& run) {
    AppendOutputFile(run.index, run.indexLines.data(), run.indexLines.size());
    run.indexLines.clear();
}

void AddIndexLine(ExtractRun& run, const LibraryPicture& picture, const std::string& file,
                  uint32_t height) {
    run.indexLines +=
        IndexLine(picture.index, Utf8FromCodePage437(picture.name), file, picture.width, height);
    if (run.indexLines.size() >= kIndexBuffer) FlushIndex(run);
}

bool WritePicture(const LibraryReading& library, const LibraryPicture& picture, void* context) {
    auto& run = *static_cast<ExtractRun*>(context);
    ++run.written;
    if (!HasArea(picture)) {
        ReportProblem(library.dataPath, "picture " + std::to_string(picture.index) + " (" +
                                            Utf8FromCodePage437(picture.name) +
                                            ") has no area; no PNG written");
        AddIndexLine(run, picture, "", picture.height);
        return true;
    }
    const uint32_t repeat = RowRepeat(library, run.options);
    const std::string name = PictureFileName(library, picture);
    if (!EncodePng({picture.width, picture.height, picture.rowBytes, picture.rows}, repeat,
                   run.png)) {
        ReportProblem(InFolder(run.folder, name), "not written: out of memory");
        return false;
    }
    if (!WriteFile(run, name, run.png)) return false;
    AddIndexLine(run, picture, name, picture.height * repeat);
    return true;
}

// Why the library could not be read, naming the file concerned.
void ReportReadResult(const ExtractRun& run, const LibraryReading& library, LibraryRead result) {
    switch (result) {
        case LibraryRead::Done:
        case LibraryRead::Stopped:
            return;
        case LibraryRead::PathTooLong:
            return ReportProblem(run.libraryPath, "the path is too long");
        case LibraryRead::InterruptedDelete:
            return ReportProblem(library.backupPath, DeleteBackupsProblem(library.dataPath));
        case LibraryRead::Locked:
            return ReportProblem(library.dataPath,
                                 "another program is changing the library; try again later");
        case LibraryRead::DataNotOpened:
            return ReportProblem(library.dataPath, "cannot open the picture-data file");
        case LibraryRead::NamesNotOpened:
            return ReportProblem(library.namesPath, "cannot open the names file");
        case LibraryRead::NamesTooLarge:
            return ReportProblem(library.namesPath, "too large to be a picture library names file");
        case LibraryRead::NamesReadFailed:
            return ReportProblem(library.namesPath, "read error");
        case LibraryRead::DataReadFailed:
            return ReportProblem(library.dataPath, "read error");
        case LibraryRead::InvalidHeader:
            return ReportProblem(library.dataPath, "has an invalid header");
        case LibraryRead::UnsupportedPicture:
            return ReportProblem(library.dataPath,
                                 "picture " + std::to_string(run.written) +
                                     " is in an unsupported format; the pictures before it "
                                     "were written");
    }
}

bool ReportExisting(const ExtractRun& run) {
    if (run.existing == 0) return false;
    ReportProblem(InFolder(run.folder, run.firstExisting),
                  "exists already; give --force to replace it");
    if (run.existing > 1) {
        ReportProblem(run.folder.path,
                      GroupedCount(run.existing - 1) + " more of the files exist already");
    }
    return true;
}

// The first pass: the library can be read, and, without --force, none of the files it gives
// stands in the folder yet. The folder is made only then.
bool PlanRun(ExtractRun& run, const std::string& folder, LibraryReading& library) {
    std::string problem;
    const bool folderThere = OpenOutputFolder(folder, false, run.folder, problem);
    if (!folderThere && !problem.empty()) {
        ReportProblem(folder, problem);
        return false;
    }
    const LibraryRead result =
        ReadLibraryPictures(run.libraryPath.c_str(), PlanPicture, &run, library);
    if (result != LibraryRead::Done && result != LibraryRead::UnsupportedPicture) {
        ReportReadResult(run, library, result);
        return false;
    }
    if (!run.options.force) {
        const std::string index = FindEntry(run.folder, kIndexFileName);
        if (!index.empty() && run.existing++ == 0) run.firstExisting = index;
        if (ReportExisting(run)) return false;
    }
    if (!folderThere && !OpenOutputFolder(folder, true, run.folder, problem)) {
        ReportProblem(folder, problem);
        return false;
    }
    return true;
}

// The second pass: each picture written as it is read, index.csv beside them, put in place
// last when every picture was written (or the pictures before one the viewer refuses).
bool WriteRun(ExtractRun& run, LibraryReading& library) {
    const OutputResult begun =
        BeginOutputFile(run.folder, kIndexFileName, run.options.force, run.index);
    if (begun != OutputResult::Written) {
        ReportWriteFailure(run, kIndexFileName, begun, {});
        return false;
    }
    run.indexLines.reserve(kIndexBuffer + kLongestIndexLine);
    run.indexLines = kIndexHeading;
    const LibraryRead result =
        ReadLibraryPictures(run.libraryPath.c_str(), WritePicture, &run, library);
    ReportReadResult(run, library, result);
    FlushIndex(run);
    const bool listed = result == LibraryRead::Done || result == LibraryRead::UnsupportedPicture;
    std::string leftName;
    const OutputResult index = FinishOutputFile(run.folder, run.index, listed, leftName);
    if (listed) ReportWriteFailure(run, kIndexFileName, index, leftName);
    if (!listed && index == OutputResult::NotRemoved) {
        ReportProblem(InFolder(run.folder, leftName),
                      "an unfinished file that could not be removed");
    }
    return result == LibraryRead::Done && index == OutputResult::Written;
}

std::string DirectoryOf(const std::string& path) {
    size_t end = path.size();
    while (end > 0 && !IsPathSeparator(path[end - 1])) --end;
    return path.substr(0, end);
}

}  // namespace

std::string DefaultPictureFolder(const std::string& libraryPath) {
    LibraryFormat format;
    char dataPath[kPathCapacity];
    char namesPath[kPathCapacity];
    char stored[kDosNameCapacity];
    if (!DeriveLibraryPaths(libraryPath.c_str(), &format, dataPath, namesPath) ||
        FileExists(dataPath, stored) == 0) {
        return {};
    }
    return DirectoryOf(dataPath) + std::string(stored, PathBaseLength(stored));
}

JobOutcome ExtractLibrary(const std::string& libraryPath, const std::string& folder,
                          const ExtractOptions& options) {
    ExtractRun run{options, libraryPath, {}, {}, 0, {}, 0, {}, {}};
    LibraryReading library;
    if (!PlanRun(run, folder, library)) {
        CloseOutputFolder(run.folder);
        return JobOutcome::Failed;
    }
    bool written = WriteRun(run, library);
    if (!SyncOutputFolder(run.folder)) {
        ReportProblem(folder, "the files could not be made durable (is the disk failing?)");
        written = false;
    }
    if (written) {
        ReportResult(ShownPath(folder) + ": " + GroupedCount(library.pictureCount) +
                     (library.pictureCount == 1 ? " picture" : " pictures") + " from " +
                     ShownPath(library.dataPath));
    }
    CloseOutputFolder(run.folder);
    return written ? JobOutcome::Done : JobOutcome::Failed;
}
