// One library's sheet from the command line: the library's files from the path given, the
// checks before anything is written, then the sheet through the export's own writer.
#include "cli/write_library_sheet.h"

#include <cstdio>

#include "cli/sheet_messages.h"
#include "common/names_table.h"
#include "common/program.h"
#include "export/write_contact_sheet.h"
#include "library/file_dialog.h"
#include "library/library_paths.h"
#include "library/path_rules.h"
#include "platform/dos.h"

namespace {

struct LibraryFiles {
    LibraryFormat format = OldPrintShop;
    char dataPath[kPathCapacity] = {};
    char namesPath[kPathCapacity] = {};
    uint16_t pictureCount = 0;
};

// The directory part of path as spelled, up to and with its last separator.
std::string DirectoryOf(const char* path) {
    const std::string text = path;
    size_t end = text.size();
    while (end > 0 && !IsPathSeparator(text[end - 1])) --end;
    return text.substr(0, end);
}

// The library's files, and its picture count from the length of its names file, as
// opening the library in the program finds them.
bool FindLibraryFiles(const std::string& libraryPath, LibraryFiles& files) {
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
    if (!DosIsOrdinaryFile(files.dataPath)) {
        ReportProblem(files.dataPath, "no such picture-data file");
        return false;
    }
    const int32_t namesLength = DosFileLengthByPath(files.namesPath);
    if (namesLength < 0) {
        ReportProblem(files.namesPath, "no such names file");
        return false;
    }
    if (namesLength > kMaxNamesFileLength) {
        ReportProblem(files.namesPath, "too large to be a picture library names file");
        return false;
    }
    files.pictureCount = static_cast<uint16_t>(namesLength / kNameRecordSize);
    return true;
}

// Something other than an ordinary file stands at path: a folder, a hidden or a special file.
bool SomethingElseAt(const char* path) {
    constexpr uint8_t kAnyEntry = kDosAttrHidden | kDosAttrSystem | kDosAttrDirectory;
    DosFindData found{};
    return DosFindFirst(path, kAnyEntry, &found) == 0 && !DosIsOrdinaryFile(path);
}

bool MayWriteSheet(const LibraryFiles& files, const char* sheetPath, bool force) {
    if (DosSameFile(sheetPath, files.dataPath) || DosSameFile(sheetPath, files.namesPath)) {
        ReportProblem(sheetPath, "is a file of the library itself");
        return false;
    }
    if (SomethingElseAt(sheetPath)) {
        ReportProblem(sheetPath, "is not an ordinary file; no sheet can replace it");
        return false;
    }
    if (DosIsOrdinaryFile(sheetPath) && !force) {
        ReportProblem(sheetPath, "exists already; give --force to replace it");
        return false;
    }
    return true;
}

}  // namespace

std::string DefaultSheetName(const char* dataPath) {
    char name[kPathCapacity];
    if (FileExists(dataPath, name) == 0 || !BuildBmpPath(name, sizeof name, name)) return {};
    return name;
}

bool WriteLibrarySheet(const std::string& libraryPath, const std::string& sheetPath,
                       bool force, const SheetBuffers& buffers) {
    LibraryFiles files;
    if (!FindLibraryFiles(libraryPath, files)) return false;
    const std::string sheet =
        sheetPath.empty() ? DirectoryOf(files.dataPath) + DefaultSheetName(files.dataPath)
                          : sheetPath;
    if (sheet.size() >= kPathCapacity) {
        ReportProblem(sheet, "the path is too long");
        return false;
    }
    if (!MayWriteSheet(files, sheet.c_str(), force)) return false;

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
        return false;
    }
    std::printf("%s: %u pictures from %s\n", sheet.c_str(),
                static_cast<unsigned>(files.pictureCount), files.dataPath);
    return true;
}
