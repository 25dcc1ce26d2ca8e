// --all: lists the folder once, finds its libraries by the extensions of their files, each
// library once whichever of its files are there, and writes their sheets through the batch
// engine.
#include "cli/write_folder_sheets.h"

#include <map>
#include <utility>
#include <vector>

#include "cli/batch_run.h"
#include "cli/command_messages.h"
#include "cli/write_library_sheet.h"
#include "common/picture_records.h"
#include "common/program.h"
#include "library/library_paths.h"
#include "library/path_rules.h"
#include "platform/dos.h"

namespace {

// folder/name, without doubling a separator the folder ends in.
std::string InFolder(const std::string& folder, const std::string& name) {
    if (!folder.empty() && IsPathSeparator(folder.back())) return folder + name;
    return folder + "/" + name;
}

std::string FoldCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The folder's ordinary files from its one listing: their stored names in byte order, and
// for each name folded to lower case the first stored name that folds to it.
struct FolderFiles {
    std::vector<std::string> names;
    std::map<std::string, std::string> byFoldedName;
};

void AddListedFile(const DosFindData& entry, void* context) {
    constexpr uint8_t kNotOrdinary = kDosAttrHidden | kDosAttrSystem | kDosAttrDirectory;
    if ((entry.attributes & kNotOrdinary) != 0) return;
    auto& files = *static_cast<FolderFiles*>(context);
    files.names.emplace_back(entry.name);
    files.byFoldedName.emplace(FoldCase(entry.name), entry.name);  // the first wins
}

void IgnoreEntry(const DosFindData&, void*) {}

struct FolderLibrary {
    std::string file;  // the first of its files in name order
    LibraryFormat format;
    std::string sheetName;  // empty when the picture-data file is missing
};

std::string BaseOf(const std::string& name) {
    return name.substr(0, PathBaseLength(name.c_str()));
}

// Each library once, named by the first of its files.
std::vector<FolderLibrary> FindLibraries(const FolderFiles& files) {
    std::vector<FolderLibrary> libraries;
    std::map<std::pair<LibraryFormat, std::string>, bool> known;
    for (const std::string& name : files.names) {
        LibraryFormat format;
        if (!FormatOfLibraryFile(name.c_str(), &format)) continue;
        if (known.emplace(std::make_pair(format, FoldCase(BaseOf(name))), true).second) {
            libraries.push_back({name, format, {}});
        }
    }
    return libraries;
}

// Each sheet is named after its picture-data file, as stored, with ".BMP" in place of its
// extension; libraries that would share a sheet (DEMO.DAT and DEMO.POG) keep the whole data
// file name.
void NameSheets(const FolderFiles& files, std::vector<FolderLibrary>& libraries) {
    std::map<std::string, int> sheetsNamed;
    std::vector<std::string> dataNames(libraries.size());
    for (size_t i = 0; i < libraries.size(); ++i) {
        FolderLibrary& library = libraries[i];
        if (library.format == PrintPartner) continue;
        const std::string data =
            FoldCase(BaseOf(library.file) + kLibraryExtensions[library.format].data);
        const auto stored = files.byFoldedName.find(data);
        char sheet[kPathCapacity];
        if (stored == files.byFoldedName.end() ||
            !BuildBmpPath(sheet, sizeof sheet, stored->second.c_str())) {
            continue;
        }
        dataNames[i] = stored->second;
        library.sheetName = sheet;
        ++sheetsNamed[FoldCase(sheet)];
    }
    for (size_t i = 0; i < libraries.size(); ++i) {
        if (!libraries[i].sheetName.empty() && sheetsNamed[FoldCase(libraries[i].sheetName)] > 1) {
            libraries[i].sheetName = dataNames[i] + ".BMP";
        }
    }
}

JobOutcome WriteOne(const std::string& libraryPath, const FolderLibrary& library,
                    const std::string& sheetFolder, bool force, const SheetBuffers& buffers) {
    if (library.format == PrintPartner) {
        ReportProblem(libraryPath, "skipped: an \"Old PrintPartner\" library has no contact sheet");
        return JobOutcome::Done;
    }
    const std::string sheet =
        library.sheetName.empty() ? std::string() : InFolder(sheetFolder, library.sheetName);
    return WriteLibrarySheet(libraryPath, sheet, force, buffers);
}

}  // namespace

bool WriteFolderSheets(const std::string& folder, const std::string& sheetFolder, bool force,
                       unsigned jobs, const SheetBuffers& buffers) {
    const std::string target = sheetFolder.empty() ? folder : sheetFolder;
    FolderFiles files;
    if (DosListFolder(folder.c_str(), AddListedFile, &files) != 0) {
        ReportProblem(folder, "cannot read the folder");
        return false;
    }
    // The sheets' folder is listed once as well, so that no sheet's check reads it again.
    if (target != folder && DosListFolder(target.c_str(), IgnoreEntry, nullptr) != 0) {
        ReportProblem(target, "no such folder; no sheet written");
        return false;
    }
    std::vector<FolderLibrary> libraries = FindLibraries(files);
    const bool anySmall = std::any_of(libraries.begin(), libraries.end(),
                                      [](const FolderLibrary& library) {
                                          return library.format != PrintPartner;
                                      });
    if (!anySmall) {
        ReportProblem(folder, "no small-picture library in the folder");
        return false;
    }
    NameSheets(files, libraries);
    std::vector<std::string> paths;
    for (const FolderLibrary& library : libraries) paths.push_back(InFolder(folder, library.file));
    return RunBatch(paths, jobs, [&](size_t i) {
        return WriteOne(paths[i], libraries[i], target, force, buffers);
    });
}
