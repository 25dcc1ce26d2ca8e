// One library out as PNG files (and SVG drawings) in one pass over it, so that every file
// comes from one view of the library: each picture written as it is read, the files an
// earlier extract listed that this run does not write removed, and index.csv put in place
// last.
#include "cli/extract_library.h"

#include <cstdio>
#include <set>
#include <vector>

#include "cli/batch_run.h"
#include "cli/command_messages.h"
#include "cli/folder_libraries.h"
#include "cli/index_csv.h"
#include "cli/output_folder.h"
#include "cli/png_encode.h"
#include "cli/svg_encode.h"
#include "core/file_exists.h"
#include "core/file_failure.h"
#include "core/interrupted_append.h"
#include "core/interrupted_delete.h"
#include "core/library_paths.h"
#include "core/path_rules.h"
#include "core/read_library_pictures.h"
#include "platform/code_page.h"

namespace {

// A .GPH picture shows with every row doubled; a small picture as stored.
uint32_t RowRepeat(const LibraryReading& library, const ExtractOptions& options) {
    return options.aspect && !IsSmallPictureFormat(library.format) ? 2 : 1;
}

// --scale then makes every pixel of the PNG a block.
PngScale PictureScale(const LibraryReading& library, const ExtractOptions& options) {
    return {options.scale, RowRepeat(library, options) * options.scale};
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
// An earlier index.csv is read whole to find the files it lists; the largest library's
// index is far smaller. A larger one is not this program's, and lists nothing to remove.
constexpr size_t kLargestEarlierIndex = 8 * 1024 * 1024;

// A file this run put in place, and whether it replaced one that stood there.
struct WrittenFile {
    std::string name;
    bool replaced;
};

// The failure that ended the run, reported once the folder is tidied.
struct RunFailure {
    std::string name;  // the file concerned
    OutputResult result = OutputResult::Written;
    std::string why;  // as OutputFile's
    std::string leftName;
};

struct ExtractRun {
    const ExtractOptions& options;
    const std::string& libraryPath;
    const OutputPlace& place;
    OutputFolder folder;
    bool folderThere = false;
    bool started = false;       // the folder is made and index.csv begun
    bool indexExists = false;   // without --force: index.csv stands, nothing is written
    bool refusing = false;      // without --force a picture's file exists: nothing is written
    std::string firstExisting;  // the first file name that stands in the folder already
    uint32_t existing = 0;      // how many do
    std::vector<std::string> leftovers;  // temporary files earlier runs left for those names
    std::set<std::string> earlierFiles;  // the files an earlier index.csv lists, by IndexKey
    std::vector<BYTE> png;
    std::vector<BYTE> svg;
    uint32_t handed = 0;  // pictures handed on by the reading
    std::vector<WrittenFile> written;
    RunFailure failure;
    OutputFile index;
    std::string indexLines;
};

std::string InFolder(const OutputFolder& folder, const std::string& name) {
    if (!folder.path.empty() && IsPathSeparator(folder.path.back())) return folder.path + name;
    return folder.path + "/" + name;
}

std::string WritingFailed(const std::string& why) {
    return why.empty() ? "writing failed" : "writing failed (" + why + ")";
}

void ReportWriteFailure(const ExtractRun& run, const RunFailure& failure, bool nothingWritten) {
    const std::string path = InFolder(run.folder, failure.name);
    switch (failure.result) {
        case OutputResult::Opened:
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
        case OutputResult::NotRemoved:
            ReportProblem(path, WritingFailed(failure.why) +
                                    (nothingWritten ? "; nothing was replaced" : ""));
            if (failure.result == OutputResult::NotRemoved) {
                ReportProblem(InFolder(run.folder, failure.leftName),
                              "an unfinished file that could not be removed");
            }
            return;
    }
}

// Notes the first failure of the run; a later one would only follow from it.
void NoteFailure(ExtractRun& run, const std::string& name, OutputResult result,
                 const OutputFile& file, const std::string& leftName) {
    if (run.failure.result != OutputResult::Written) return;
    run.failure = {name, result, file.why, leftName};
}

void FlushIndex(ExtractRun& run) {
    AppendOutputFile(run.index, run.indexLines.data(), run.indexLines.size());
    run.indexLines.clear();
}

void AddIndexLine(ExtractRun& run, const LibraryPicture& picture, const std::string& file,
                  const std::string& drawing, uint32_t width, uint32_t height) {
    const std::string name = Utf8FromCodePage437(picture.name);
    run.indexLines += run.options.svg
                          ? IndexLine(picture.index, name, file, width, height, drawing)
                          : IndexLine(picture.index, name, file, width, height);
    if (run.indexLines.size() >= kIndexBuffer) FlushIndex(run);
}

// Before the first file: the folder is made when missing and index.csv begun, so that a
// library that cannot be read leaves no folder behind.
bool StartWriting(ExtractRun& run) {
    std::string problem;
    if (!run.folderThere && !OpenOutputPlace(run.place, true, run.folder, problem)) {
        ReportProblem(run.place.path, problem);
        return false;
    }
    run.folderThere = true;
    const OutputResult begun =
        BeginOutputFile(run.folder, kIndexFileName, run.options.force, run.index);
    if (begun != OutputResult::Opened) {
        ReportWriteFailure(run, {kIndexFileName, begun, run.index.why, {}}, true);
        return false;
    }
    run.started = true;
    run.indexLines.reserve(kIndexBuffer + kLongestIndexLine);
    run.indexLines = run.options.svg ? kIndexHeadingWithDrawings : kIndexHeading;
    return true;
}

// Without --force a name that stands in the folder already refuses the whole run: the
// reading goes on only to count the others, and what was written goes again.
void NoteExisting(ExtractRun& run, const std::string& name) {
    const std::vector<std::string> left = LeftoversOf(run.folder, name);
    run.leftovers.insert(run.leftovers.end(), left.begin(), left.end());
    if (run.options.force || FindEntry(run.folder, name).empty()) return;
    if (run.existing++ == 0) run.firstExisting = name;
    run.refusing = true;
}

// One file of the picture's, put in place whole and noted as written.
bool WritePictureFile(ExtractRun& run, const std::string& name, const std::vector<BYTE>& bytes) {
    OutputFile file;
    std::string leftName;
    const OutputResult result =
        WriteOutputFile(run.folder, name, bytes, run.options.force, file, leftName);
    if (result != OutputResult::Written) {
        NoteFailure(run, name, result, file, leftName);
        return false;
    }
    run.written.push_back({name, !file.existing.empty()});
    return true;
}

bool WritePicture(ExtractRun& run, const LibraryReading& library, const LibraryPicture& picture,
                  const std::string& name) {
    const PngScale scale = PictureScale(library, run.options);
    const OneBitPicture pixels{picture.width, picture.height, picture.rowBytes, picture.rows};
    if (!EncodePng(pixels, scale, run.png)) {
        ReportProblem(InFolder(run.folder, name), "not written: out of memory");
        return false;
    }
    if (!WritePictureFile(run, name, run.png)) return false;
    std::string drawing;
    if (run.options.svg) {
        // A drawing prints sharp at any size, so --scale leaves it at the stored size.
        drawing = DrawingFileName(name);
        const uint32_t repeat = RowRepeat(library, run.options);
        if (!EncodeSvg(pixels, repeat, Utf8FromCodePage437(picture.name), run.svg)) {
            ReportProblem(InFolder(run.folder, drawing), "not written: out of memory");
            return false;
        }
        if (!WritePictureFile(run, drawing, run.svg)) return false;
    }
    AddIndexLine(run, picture, name, drawing, picture.width * scale.across,
                 picture.height * scale.down);
    return true;
}

bool ExtractPicture(const LibraryReading& library, const LibraryPicture& picture, void* context) {
    auto& run = *static_cast<ExtractRun*>(context);
    ++run.handed;
    const std::string name = PictureFileName(library, picture);
    if (HasArea(picture)) NoteExisting(run, name);
    if (HasArea(picture) && run.options.svg) NoteExisting(run, DrawingFileName(name));
    if (run.refusing || run.indexExists) return true;
    if (!run.started && !StartWriting(run)) return false;
    if (HasArea(picture)) return WritePicture(run, library, picture, name);
    ReportProblem(library.dataPath, "picture " + std::to_string(picture.index) + " (" +
                                        Utf8FromCodePage437(picture.name) +
                                        ") has no area; no " +
                                        (run.options.svg ? "PNG or SVG" : "PNG") + " written");
    AddIndexLine(run, picture, "", "", picture.width, picture.height);
    return true;
}

std::string AppendSettleText(const LibraryReading& library) {
    char text[2 * kPathCapacity];
    DescribeAppendSettle(library.appendSettle, library.appended, text, sizeof text);
    return text;
}

// Why the library could not be read, naming the file concerned.
void ReportReadResult(const ExtractRun& run, const LibraryReading& library, LibraryRead result) {
    switch (result) {
        case LibraryRead::Done:
        case LibraryRead::Stopped:
            return;
        case LibraryRead::PathTooLong:
            return ReportProblem(run.libraryPath, "the path is too long");
        case LibraryRead::InterruptedAppend:
            return ReportProblem(library.dataPath, AppendSettleText(library));
        case LibraryRead::InterruptedDelete:
            return ReportProblem(library.backupPath, DeleteBackupsProblem(library.dataPath));
        case LibraryRead::Locked:
            // A delete still running holds its backup: that is the file to name.
            return ReportProblem(library.backupPath[0] != '\0' ? library.backupPath
                                                                : library.dataPath,
                                 "another program is changing this library; try again when "
                                 "it ends");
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
                                 "picture " + std::to_string(run.handed) +
                                     " is in an unsupported format; the pictures before it "
                                     "were written");
    }
}

std::string ListedNames(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return list;
}

void ReportExisting(const ExtractRun& run) {
    if (run.existing == 0) return;
    const std::string left =
        run.leftovers.empty() ? "" : " (an earlier run left " + ListedNames(run.leftovers) + ")";
    ReportProblem(InFolder(run.folder, run.firstExisting),
                  "exists already" + left + "; give --force to replace it");
    if (run.existing > 1) {
        ReportProblem(run.folder.path,
                      GroupedCount(run.existing - 1) + " more of the files exist already");
    }
}

// The files of an earlier extract, images and drawings, as its index.csv lists them, so that
// those this run does not write can go once the new ones are in place.
void ReadEarlierIndex(ExtractRun& run) {
    const std::string stored = FindEntry(run.folder, kIndexFileName);
    std::string text;
    if (stored.empty() || !ReadFolderFile(run.folder, stored, kLargestEarlierIndex, text)) return;
    run.earlierFiles = IndexListedFiles(text);
}

bool IsPictureFileName(const std::string& name) {
    if (name.size() <= 4) return false;
    const std::string extension = IndexKey(name.substr(name.size() - 4));
    return extension == ".png" || extension == ".svg";
}

// The PNG and SVG files the earlier index lists that this run did not write. Only ordinary files
// go, never a link; false, with each reported, when one stays.
bool RemoveEarlierFiles(ExtractRun& run) {
    for (const WrittenFile& file : run.written) run.earlierFiles.erase(IndexKey(file.name));
    bool removed = true;
    for (const std::string& key : run.earlierFiles) {
        const std::string stored = FindEntry(run.folder, key);
        if (stored.empty() || !IsPictureFileName(stored) ||
            !DosIsOrdinaryFileIn(run.folder.open, stored.c_str())) {
            continue;
        }
        if (RemoveOutputFile(run.folder, stored)) continue;
        ReportProblem(InFolder(run.folder, stored),
                      "an earlier extract's file that the library no longer has could not be "
                      "removed");
        removed = false;
    }
    return removed;
}

// After a failure: the files this run made anew go again, so that no picture stays without
// its line in an index; those it replaced, or could not remove, are named.
void UndoWriting(ExtractRun& run) {
    std::vector<std::string> left;
    for (const WrittenFile& file : run.written) {
        if (file.replaced || !RemoveOutputFile(run.folder, file.name)) left.push_back(file.name);
    }
    ReportWriteFailure(run, run.failure, left.empty());
    if (!left.empty()) {
        ReportProblem(run.folder.path,
                      "these files were written before the failure: " + ListedNames(left));
    }
}

// index.csv put in place once every picture it lists is and the earlier files are gone, or
// dropped; true when it took its name.
bool PutIndexInPlace(ExtractRun& run, bool listed, bool& tidied) {
    FlushIndex(run);
    tidied = listed && RemoveEarlierFiles(run);
    std::string leftName;
    const OutputResult index = FinishOutputFile(run.folder, run.index, listed, leftName);
    if (listed && index != OutputResult::Written) {
        NoteFailure(run, kIndexFileName, index, run.index, leftName);
    }
    if (!listed && index == OutputResult::NotRemoved) {
        ReportProblem(InFolder(run.folder, leftName),
                      "an unfinished file that could not be removed");
    }
    return index == OutputResult::Written;
}

bool OpenPlace(ExtractRun& run) {
    std::string problem;
    run.folderThere = OpenOutputPlace(run.place, false, run.folder, problem);
    if (!run.folderThere && !problem.empty()) {
        ReportProblem(run.place.path, problem);
        return false;
    }
    if (!run.folderThere) return true;
    if (run.options.force) ReadEarlierIndex(run);
    const std::vector<std::string> left = LeftoversOf(run.folder, kIndexFileName);
    run.leftovers.insert(run.leftovers.end(), left.begin(), left.end());
    run.indexExists = !run.options.force && !FindEntry(run.folder, kIndexFileName).empty();
    return true;
}

// The one pass: the reading hands each picture to be written; the run ends with the index
// in place, or refused with the folder as it was, or with what stays named.
bool RunExtract(ExtractRun& run, LibraryReading& library) {
    const LibraryRead result =
        ReadLibraryPictures(run.libraryPath.c_str(), ExtractPicture, &run, library);
    // index.csv stands after the pictures among the files that exist already.
    if (run.indexExists && run.existing++ == 0) run.firstExisting = kIndexFileName;
    // What settling a killed append did to the library read, as a note.
    if (library.appendSettle != AppendSettle::None && PairWholeAfter(library.appendSettle)) {
        ReportProblem(library.dataPath, AppendSettleText(library));
    }
    const bool refused = run.refusing || run.indexExists;
    const bool read = result == LibraryRead::Done || result == LibraryRead::UnsupportedPicture;
    if (!(refused && read)) ReportReadResult(run, library, result);
    if (!run.started && read && !refused && !StartWriting(run)) return false;
    bool tidied = false;
    const bool listed = read && !refused && run.failure.result == OutputResult::Written;
    if (run.started && PutIndexInPlace(run, listed, tidied)) {
        return tidied && result == LibraryRead::Done;
    }
    if (run.started) UndoWriting(run);
    if (refused && read) ReportExisting(run);
    return false;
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
    return PathFolder(dataPath) + PictureFolderName(stored);
}

namespace {

// What an extract reports once its files are on storage, or could not be put there.
struct ExtractSettle {
    std::string folder;  // as the user spelled it
    std::string dataPath;
    uint32_t pictureCount;
    bool written;

    // Called right after the sync, so that a failure's reason is the sync's.
    JobOutcome operator()(bool synced) const {
        if (!synced) {
            FileFailure failure;
            NoteFileFailure(failure);
            ReportProblem(folder, std::string("the files could not be made durable (") +
                                      FileFailureReason(failure) + ")");
            return JobOutcome::Failed;
        }
        if (!written) return JobOutcome::Failed;
        ReportResult(ShownPath(folder) + ": " + GroupedCount(pictureCount) +
                     (pictureCount == 1 ? " picture" : " pictures") + " from " +
                     ShownPath(dataPath));
        return JobOutcome::Done;
    }
};

}  // namespace

JobOutcome ExtractLibraryAt(const std::string& libraryPath, const OutputPlace& place,
                            const ExtractOptions& options) {
    ExtractRun run{options, libraryPath, place};
    LibraryReading library;
    const bool written = OpenPlace(run) && RunExtract(run, library);
    const ExtractSettle settle{place.path, library.dataPath, library.pictureCount, written};
    // In a folder run the worker waits for storage once for the libraries it wrote.
    JobOutcome outcome = JobOutcome::Failed;
    if (!run.started) {
        outcome = settle(true);
    } else if (LeaveSyncToRun(run.folder.open, settle)) {
        outcome = JobOutcome::Done;
    } else {
        outcome = settle(SyncOutputFolder(run.folder).empty());
    }
    CloseOutputFolder(run.folder);
    return outcome;
}

JobOutcome ExtractLibrary(const std::string& libraryPath, const std::string& folder,
                          const ExtractOptions& options) {
    return ExtractLibraryAt(libraryPath, OutputPlace{folder}, options);
}
