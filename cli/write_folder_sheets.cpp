// --all: finds the libraries of a folder by the extensions of their files, each library
// once whichever of its files are there, and writes their sheets one after the other.
#include "cli/write_folder_sheets.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "cli/sheet_messages.h"
#include "cli/write_library_sheet.h"
#include "common/program.h"
#include "library/file_dialog.h"
#include "library/library_paths.h"
#include "library/path_rules.h"

namespace {

// folder/name, without doubling a separator the folder ends in.
std::string InFolder(const std::string& folder, const std::string& name) {
    if (!folder.empty() && IsPathSeparator(folder.back())) return folder + name;
    return folder + "/" + name;
}

struct FolderLibrary {
    std::string file;  // the first of its files in name order
    LibraryFormat format;
    std::string dataName;   // its picture-data file's stored name; empty when missing
    std::string sheetName;  // empty when the picture-data file is missing
};

// The names of the folder's entries that may be library files, in byte order; false when
// the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return false;
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name[0] != '.' && entry.is_regular_file(error)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return true;
}

bool SameLibrary(const FolderLibrary& library, const std::string& file, LibraryFormat format) {
    const std::string base = file.substr(0, PathBaseLength(file.c_str()));
    const std::string known = library.file.substr(0, PathBaseLength(library.file.c_str()));
    return library.format == format && SameTextIgnoringAsciiCase(base.c_str(), known.c_str());
}

// Each library once, named by the first of its files; PrintPartner files are noted and left.
std::vector<FolderLibrary> FindLibraries(const std::string& folder,
                                         const std::vector<std::string>& names) {
    std::vector<FolderLibrary> libraries;
    for (const std::string& name : names) {
        LibraryFormat format;
        if (!FormatOfLibraryFile(name.c_str(), &format)) continue;
        if (format == PrintPartner) {
            ReportProblem(InFolder(folder, name),
                          "skipped: an \"Old PrintPartner\" library has no contact sheet");
            continue;
        }
        const bool known = std::any_of(libraries.begin(), libraries.end(),
                                       [&](const FolderLibrary& library) {
                                           return SameLibrary(library, name, format);
                                       });
        if (!known) libraries.push_back({name, format, {}, {}});
    }
    return libraries;
}

std::string StoredDataName(const std::string& libraryFile) {
    LibraryFormat format;
    char dataPath[kPathCapacity];
    char namesPath[kPathCapacity];
    char stored[kPathCapacity];
    if (!DeriveLibraryPaths(libraryFile.c_str(), &format, dataPath, namesPath) ||
        FileExists(dataPath, stored) == 0) {
        return {};
    }
    return stored;
}

// Each sheet is named after its picture-data file with ".BMP" in place of its extension;
// libraries that would share a sheet (DEMO.DAT and DEMO.POG) keep the whole data file name.
void NameSheets(const std::string& folder, std::vector<FolderLibrary>& libraries) {
    for (FolderLibrary& library : libraries) {
        library.dataName = StoredDataName(InFolder(folder, library.file));
        char sheet[kPathCapacity];
        if (!library.dataName.empty() &&
            BuildBmpPath(sheet, sizeof sheet, library.dataName.c_str())) {
            library.sheetName = sheet;
        }
    }
    std::vector<bool> shared(libraries.size(), false);
    for (size_t i = 0; i < libraries.size(); ++i) {
        for (size_t j = 0; j < libraries.size(); ++j) {
            shared[i] = shared[i] || (i != j && !libraries[i].sheetName.empty() &&
                                      SameTextIgnoringAsciiCase(libraries[i].sheetName.c_str(),
                                                                libraries[j].sheetName.c_str()));
        }
    }
    for (size_t i = 0; i < libraries.size(); ++i) {
        if (shared[i]) libraries[i].sheetName = libraries[i].dataName + ".BMP";
    }
}

}  // namespace

bool WriteFolderSheets(const std::string& folder, const std::string& sheetFolder, bool force,
                       const SheetBuffers& buffers) {
    std::vector<std::string> names;
    if (!ListFolder(folder, names)) {
        ReportProblem(folder, "cannot read the folder");
        return false;
    }
    std::vector<FolderLibrary> libraries = FindLibraries(folder, names);
    if (libraries.empty()) {
        ReportProblem(folder, "no small-picture library in the folder");
        return false;
    }
    NameSheets(folder, libraries);
    const std::string target = sheetFolder.empty() ? folder : sheetFolder;
    bool allWritten = true;
    for (const FolderLibrary& library : libraries) {
        const std::string sheet =
            library.sheetName.empty() ? std::string() : InFolder(target, library.sheetName);
        allWritten &= WriteLibrarySheet(InFolder(folder, library.file), sheet, force, buffers);
    }
    return allWritten;
}
