// One library's sheet from the command line: the library's files from the path given, the
// checks before anything is written, then the sheet through the export's own writer.
#include "cli/write_library_sheet.h"

#include <cstdio>

#include "cli/command_messages.h"
#include "cli/sheet_messages.h"
#include "common/names_table.h"
#include "common/picture_records.h"
#include "common/program.h"
#include "export/write_contact_sheet.h"
#include "library/file_dialog.h"
#include "library/interrupted_delete.h"
#include "library/library_paths.h"
#include "library/path_rules.h"
#include "platform/dos.h"

namespace {

struct LibraryFiles {
    LibraryFormat format = OldPrintShop;
    char dataPath[kPathCapacity] = {};
    char namesPath[kPathCapacity] = {};
    uint16_t pictureCount = 0;
    uint32_t recordCount = 0;  // the whole picture records the picture-data file holds
};

// The directory part of path as spelled, up to and with its last separator.
std::string DirectoryOf(const char* path) {
    const std::string text = path;
    size_t end = text.size();
    while (end > 0 && !IsPathSeparator(text[end - 1])) --end;
    return text.substr(0, end);
}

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
    const std::string spelled = DirectoryOf(path) + stored;
    if (spelled.size() >= kPathCapacity) {
        ReportProblem(path, "the path is too long");
        return false;
    }
    std::snprintf(path, kPathCapacity, "%s", spelled.c_str());
    return true;
}

uint32_t RecordCount(const LibraryFiles& files) {
    const int32_t length = DosFileLengthByPath(files.dataPath);
    const uint32_t header = DataFileHeaderSize(files.format);
    if (length < 0 || static_cast<uint32_t>(length) < header) return 0;
    return (static_cast<uint32_t>(length) - header) / PictureRecordSize(files.format);
}

// The library's files, and its picture count from the length of its names file, as
// opening the library in the program finds them.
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
    if (files.format == PrintPartner) {
        ReportProblem(libraryPath,
                      "an \"Old PrintPartner\" library has no contact sheet; only \"Old "
                      "PrintShop\", \"New PrintShop\" and \"Old PrintMaster\" libraries do");
        return false;
    }
    // Only an Old PrintShop library is deleted from, through backups beside it.
    char backup[kPathCapacity];
    if (files.format == OldPrintShop &&
        InterruptedDeleteStands(libraryPath.c_str(), backup, sizeof backup)) {
        ReportProblem(backup, DeleteBackupsProblem(libraryPath.c_str()));
        return false;
    }
    if (!FindStoredFile(files.dataPath, "no such picture-data file") ||
        !FindStoredFile(files.namesPath, "no such names file")) {
        return false;
    }
    const int32_t namesLength = DosFileLengthByPath(files.namesPath);
    if (namesLength < 0 || namesLength > kMaxNamesFileLength) {
        ReportProblem(files.namesPath, "too large to be a picture library names file");
        return false;
    }
    files.pictureCount = static_cast<uint16_t>(namesLength / kNameRecordSize);
    files.recordCount = RecordCount(files);
    return true;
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

// Whether the file at path begins as every BMP file does.
bool BeginsAsBmp(const char* path) {
    DosStream* stream = StreamOpen(path, "rb");
    if (stream == nullptr) return false;
    char signature[2] = {};
    const bool bmp = StreamRead(signature, 1, sizeof signature, stream) == sizeof signature &&
                     signature[0] == 'B' && signature[1] == 'M';
    StreamClose(stream);
    return bmp;
}

bool MayWriteSheet(const LibraryFiles& files, const char* sheetPath, bool force) {
    if (DosSameFile(sheetPath, files.dataPath) || DosSameFile(sheetPath, files.namesPath)) {
        ReportProblem(sheetPath, "is a file of the library itself");
        return false;
    }
    if (!AnythingAt(sheetPath)) return true;
    if (!DosIsOrdinaryFile(sheetPath)) {
        ReportProblem(sheetPath, "is not an ordinary file; no sheet can replace it");
        return false;
    }
    LibraryFormat format;
    if (FormatOfLibraryFile(sheetPath, &format)) {
        ReportProblem(sheetPath, "is a library file; a sheet never replaces one");
        return false;
    }
    if (!BeginsAsBmp(sheetPath)) {
        ReportProblem(sheetPath, "is not a BMP file; a sheet replaces only a BMP file");
        return false;
    }
    if (!force) {
        ReportProblem(sheetPath, "exists already; give --force to replace it");
        return false;
    }
    return true;
}

std::string Counted(uint32_t count, const char* one, const char* many) {
    return GroupedCount(count) + " " + (count == 1 ? one : many);
}

// "3 pictures", or, when the picture-data file has fewer pictures than the names file has
// names, "5 names, 1 picture: 4 cells white".
std::string PictureReport(const LibraryFiles& files) {
    const std::string pictures =
        Counted(std::min<uint32_t>(files.recordCount, files.pictureCount), "picture", "pictures");
    if (files.recordCount >= files.pictureCount) return pictures;
    const uint32_t white = files.pictureCount - files.recordCount;
    return Counted(files.pictureCount, "name", "names") + ", " + pictures + ": " +
           Counted(white, "cell", "cells") + " white,";
}

}  // namespace

std::string DefaultSheetName(const char* dataPath) {
    char name[kPathCapacity];
    if (FileExists(dataPath, name) == 0 || !BuildBmpPath(name, sizeof name, name)) return {};
    return name;
}

JobOutcome WriteLibrarySheet(const std::string& libraryPath, const std::string& sheetPath,
                             bool force, const SheetBuffers& buffers) {
    LibraryFiles files;
    if (!FindLibraryFiles(libraryPath, files)) return JobOutcome::Failed;
    const std::string sheet =
        sheetPath.empty() ? DirectoryOf(files.dataPath) + DefaultSheetName(files.dataPath)
                          : sheetPath;
    if (sheet.size() >= kPathCapacity) {
        ReportProblem(sheet, "the path is too long");
        return JobOutcome::Failed;
    }
    const std::string sheetFolder = DirectoryOf(sheet.c_str());
    if (!FolderExists(sheetFolder)) {
        ReportProblem(FolderName(sheetFolder), "no such folder; no sheet written");
        return JobOutcome::StopRun;
    }
    if (!MayWriteSheet(files, sheet.c_str(), force)) return JobOutcome::Failed;

    const SheetLibrary library{files.format, files.pictureCount, files.dataPath,
                               files.namesPath};
    char unremovedPath[kPathCapacity];
    const SheetResult result =
        WriteContactSheet(library, buffers, sheet.c_str(), unremovedPath);
    if (unremovedPath[0] != '\0') {
        ReportProblem(unremovedPath, "an unfinished sheet that could not be removed");
    }
    if (result != SheetResult::Written) {
        ReportSheetResult(library, sheet.c_str(), result);
        return JobOutcome::Failed;
    }
    ReportResult(ShownPath(sheet) + ": " + PictureReport(files) + " from " +
                 ShownPath(files.dataPath));
    return JobOutcome::Done;
}
