// One library's sheet from the command line: the library's files from the path given, the
// checks before anything is written, then the sheet through the export's own writer.
#include "cli/write_library_sheet.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "cli/command_messages.h"
#include "cli/sheet_format.h"
#include "cli/sheet_messages.h"
#include "cli/write_png_sheet.h"
#include "core/ascii_case.h"
#include "core/file_exists.h"
#include "core/interrupted_delete.h"
#include "core/library_formats.h"
#include "core/library_paths.h"
#include "core/path_rules.h"
#include "core/sheet_target.h"
#include "core/write_contact_sheet.h"
#include "platform/dos.h"

namespace {

struct LibraryFiles {
    LibraryFormat format = kDefaultLibraryFormat;
    char dataPath[kPathCapacity] = {};
    char namesPath[kPathCapacity] = {};
};

// Some entry stands at path: an ordinary file, a folder, a hidden or a special file.
bool AnythingAt(const char* path) {
    constexpr uint8_t kAnyEntry = kDosAttrHidden | kDosAttrSystem | kDosAttrDirectory;
    DosFindData found{};
    return DosFindFirst(path, kAnyEntry, &found) == 0;
}

// Puts the stored name of the ordinary file at path in place of the name as spelled, so
// that the messages and the sheet name the file as it is on disk; false, with the problem
// reported, when no ordinary file is there.
bool FindStoredFile(char* path, const char* missing) {
    char stored[kDosNameCapacity];
    if (FileExists(path, stored) == 0) {
        ReportProblem(path, AnythingAt(path) ? "not an ordinary file" : missing);
        return false;
    }
    const std::string spelled = PathFolder(path) + stored;
    if (spelled.size() >= kPathCapacity) {
        ReportProblem(path, "the path is too long");
        return false;
    }
    std::snprintf(path, kPathCapacity, "%s", spelled.c_str());
    return true;
}

// The library's files, as opening the library in the program finds them; their records are
// counted by the sheet's writing, on the files it reads.
bool FindLibraryFiles(const std::string& libraryPath, LibraryFiles& files) {
    if (!FormatOfLibraryFile(libraryPath.c_str(), &files.format)) {
        ReportProblem(libraryPath, "not a library file");
        return false;
    }
    if (!DeriveLibraryPaths(libraryPath.c_str(), &files.format, files.dataPath,
                            files.namesPath)) {
        ReportProblem(libraryPath, "the path is too long");
        return false;
    }
    if (!IsSmallPictureFormat(files.format)) {
        ReportProblem(libraryPath, NoContactSheetProblem(files.format) +
                                       "; only \"Old PrintShop\", \"New PrintShop\" and \"Old "
                                       "PrintMaster\" libraries do");
        return false;
    }
    // Only an Old PrintShop library is deleted from, through backups beside it.
    char backup[kPathCapacity];
    if (IsEditedInPlace(files.format) &&
        InterruptedDeleteStands(libraryPath.c_str(), backup, sizeof backup)) {
        ReportProblem(backup, DeleteBackupsProblem(libraryPath.c_str()));
        return false;
    }
    return FindStoredFile(files.dataPath, "no such picture-data file") &&
           FindStoredFile(files.namesPath, "no such names file");
}

// The folder as the user would name it: without the separator it ends in.
std::string FolderName(const std::string& folder) {
    size_t end = folder.size();
    while (end > 1 && IsPathSeparator(folder[end - 1])) --end;
    return folder.substr(0, end);
}

bool FolderExists(const std::string& folder) {
    const std::string name = FolderName(folder);
    // The current folder, or the root.
    if (name.empty() || (name.size() == 1 && IsPathSeparator(name[0]))) return true;
    DosFindData found{};
    return DosFindFirst(name.c_str(), kDosAttrDirectory | kDosAttrHidden, &found) == 0 &&
           (found.attributes & kDosAttrDirectory) != 0;
}

const SheetFileMark& FileMark(SheetFormat format) {
    return format == SheetFormat::Png ? PngSheetFileMark() : BmpSheetFileMark();
}

SheetResult WriteSheet(const SheetLibrary& library, const SheetBuffers& buffers,
                       SheetFormat format, const char* sheetPath, const SheetTarget* checked,
                       SheetDetails& details, WrittenSheet** unsynced) {
    if (format == SheetFormat::Png) {
        return WritePngSheet(library, buffers, sheetPath, &details, checked, unsynced);
    }
    return WriteContactSheet(library, buffers, sheetPath, &details, checked, unsynced);
}

// What stands at the sheet's path is told before --force counts: a library file or a file
// of another format is never replaced. target gets where the sheet goes, checked (Written)
// or not (NotWritable, which the sheet's writing tells once the library is read).
bool MayWriteSheet(const LibraryFiles& files, const char* sheetPath, SheetFormat format,
                   bool force, SheetTarget& target, SheetResult& found) {
    if (DosSameFile(sheetPath, files.dataPath) || DosSameFile(sheetPath, files.namesPath)) {
        ReportProblem(sheetPath, "is a file of the library itself");
        return false;
    }
    found = FindSheetTarget(sheetPath, target, FileMark(format));
    // A sheet the user may not write is told apart only once --force asks to replace it.
    if (found != SheetResult::Written && found != SheetResult::NotWritable) {
        const SheetLibrary library{files.format, 0, files.dataPath, files.namesPath};
        ReportSheetResult(library, sheetPath, format, found, SheetDetails{});
        return false;
    }
    if (target.replacing && !force) {
        ReportProblem(sheetPath, "exists already; give --force to replace it");
        return false;
    }
    return true;
}

std::string Counted(uint32_t count, const char* one, const char* many) {
    return GroupedCount(count) + " " + (count == 1 ? one : many);
}

// "3 pictures", or, when the picture-data file has fewer pictures than the names file has
// names, "5 names, 1 picture: 4 cells white", as the sheet found the files it drew.
std::string PictureReport(const SheetDetails& details) {
    const std::string pictures = Counted(
        std::min<uint32_t>(details.recordCount, details.pictureCount), "picture", "pictures");
    if (details.recordCount >= details.pictureCount) return pictures;
    const uint32_t white = details.pictureCount - details.recordCount;
    return Counted(details.pictureCount, "name", "names") + ", " + pictures + ": " +
           Counted(white, "cell", "cells") + " white,";
}

// What a sheet's writing came to, told as the command tells it: a new file that could not be
// removed, then the sheet written (with a note when it is not yet durable) or why not.
struct SheetOutcome {
    LibraryFiles files;
    std::string sheet;
    SheetFormat format = SheetFormat::Bmp;

    JobOutcome Report(SheetResult result, const SheetDetails& details) const {
        const SheetLibrary library{files.format, kCountTheNamesFile, files.dataPath,
                                   files.namesPath};
        if (details.unremovedPath[0] != '\0') {
            ReportProblem(details.unremovedPath, "an unfinished sheet that could not be removed");
        }
        // A sheet in place whose folder could not be synced is written, with a note.
        if (result != SheetResult::Written && result != SheetResult::NotDurable) {
            ReportSheetResult(library, sheet.c_str(), format, result, details);
            return JobOutcome::Failed;
        }
        ReportResult(ShownPath(sheet) + ": " + PictureReport(details) + " from " +
                     ShownPath(files.dataPath));
        ReportSheetResult(library, sheet.c_str(), format, result, details);
        return JobOutcome::Done;
    }
};

// Whether the new file of a sheet bound for target lies in the run's folder, whose syncs
// then cover it: a new name there, or a file there that no link led to.
bool InRunFolder(const SheetTarget& target, const SheetRunFolder& run) {
    return !target.replacing || PathFolder(target.path) == run.realPath;
}

// Whether the run's listing showed temporary files for the sheet's name.
bool HasLeftovers(const SheetRunFolder& run, const std::string& sheet) {
    const char* name = sheet.c_str() + PathFolderLength(sheet.c_str());
    return run.leftoverBases.count(LowerAsciiText(std::string(name, PathBaseLength(name)))) != 0;
}

// A sheet left unsynced, and what its placing came to, shared by its placing and its report.
struct LeftSheet {
    WrittenSheet* written;
    SheetDetails details;
    SheetResult result = SheetResult::WriteFailed;
};

// Leaves the written sheet's sync, placing and folder sync to the run, which reports it
// then; false when the run cannot take it (it is still the caller's).
bool LeaveSheetToRun(const SheetRunFolder& run, WrittenSheet* written,
                     const SheetDetails& details, const SheetOutcome& outcome) {
    const auto left = std::make_shared<LeftSheet>(LeftSheet{written, details});
    const auto place = [left](bool dataSynced) {
        left->result = PlaceWrittenSheet(left->written, dataSynced, left->details);
        left->written = nullptr;
        return left->result == SheetResult::Written;
    };
    // Called right after the folder's sync, so that its failure's reason is the sync's.
    const auto settle = [left, outcome](bool synced) {
        SheetResult result = left->result;
        if (result == SheetResult::Written && !synced) {
            NoteFileFailure(left->details.failure);
            result = SheetResult::NotDurable;
        }
        return outcome.Report(result, left->details);
    };
    return LeaveSyncAndPlaceToRun(run.folder, place, settle);
}

}  // namespace

std::string DefaultSheetName(const char* dataPath) {
    char name[kPathCapacity];
    if (FileExists(dataPath, name) == 0 || !BuildBmpPath(name, sizeof name, name)) return {};
    return name;
}

JobOutcome WriteLibrarySheet(const std::string& libraryPath, const std::string& sheetPath,
                             bool force, const SheetBuffers& buffers, const SheetRunFolder* run) {
    SheetOutcome outcome;
    LibraryFiles& files = outcome.files;
    if (!FindLibraryFiles(libraryPath, files)) return JobOutcome::Failed;
    outcome.sheet =
        sheetPath.empty() ? PathFolder(files.dataPath) + DefaultSheetName(files.dataPath)
                          : sheetPath;
    const std::string& sheet = outcome.sheet;
    if (sheet.size() >= kPathCapacity) {
        ReportProblem(sheet, "the path is too long");
        return JobOutcome::Failed;
    }
    SheetFormat& format = outcome.format;
    if (!SheetFormatOfName(sheet, format)) {
        ReportProblem(sheet, "a sheet is written only as a .bmp or a .png file");
        return JobOutcome::Failed;
    }
    const std::string sheetFolder = PathFolder(sheet.c_str());
    if (!FolderExists(sheetFolder)) {
        ReportProblem(FolderName(sheetFolder), "no such folder; no sheet written");
        return JobOutcome::StopRun;
    }
    SheetTarget target;
    SheetResult found = SheetResult::Written;
    if (!MayWriteSheet(files, sheet.c_str(), format, force, target, found)) {
        return JobOutcome::Failed;
    }

    const SheetLibrary library{files.format, kCountTheNamesFile, files.dataPath,
                               files.namesPath};
    SheetDetails details;
    const SheetTarget* checked = found == SheetResult::Written ? &target : nullptr;
    // In a folder run the worker waits for storage once for the sheets it wrote.
    const bool leaving = run != nullptr && checked != nullptr && InRunFolder(target, *run);
    if (leaving) target.noLeftovers = !HasLeftovers(*run, sheet);
    WrittenSheet* written = nullptr;
    SheetResult result = WriteSheet(library, buffers, format, sheet.c_str(), checked, details,
                                    leaving ? &written : nullptr);
    // What settling a killed append did to the library drawn, as a note.
    if (details.appendSettle != AppendSettle::None && PairWholeAfter(details.appendSettle)) {
        ReportProblem(files.dataPath, AppendSettleText(details));
    }
    if (written != nullptr) {
        if (LeaveSheetToRun(*run, written, details, outcome)) return JobOutcome::Done;
        result = FinishWrittenSheet(written, details);
    }
    return outcome.Report(result, details);
}
