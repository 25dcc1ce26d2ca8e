// --all: lists the folder once, finds its libraries by the extensions of their files, each
// library once whichever of its files are there, and writes their sheets through the batch
// engine.
#include "cli/write_folder_sheets.h"

#include <algorithm>
#include <vector>

#include "cli/batch_run.h"
#include "cli/command_messages.h"
#include "cli/folder_libraries.h"
#include "cli/output_folder.h"
#include "cli/sheet_messages.h"
#include "cli/write_library_sheet.h"
#include "core/ascii_case.h"
#include "core/path_rules.h"
#include "core/safe_write.h"
#include "platform/dos.h"

namespace {

JobOutcome WriteOne(const std::string& libraryPath, const FolderLibrary& library,
                    const std::string& sheetName, const std::string& sheetFolder, bool force,
                    const SheetBuffers& buffers, const SheetRunFolder* run) {
    if (!IsSmallPictureFormat(library.format)) {
        ReportProblem(libraryPath, "skipped: " + NoContactSheetProblem(library.format));
        return JobOutcome::Done;
    }
    const std::string sheet = sheetName.empty() ? std::string() : InFolder(sheetFolder, sheetName);
    return WriteLibrarySheet(libraryPath, sheet, force, buffers, run);
}

void NoteLeftover(const char* name, void* context) {
    if (!IsTemporaryName(name)) return;
    const std::string entry = name;
    static_cast<SheetRunFolder*>(context)->leftoverBases.insert(
        LowerAsciiText(entry.substr(0, entry.size() - 4)));
}

// The sheets' folder, opened once for the run's syncs, where it is once every link is
// followed, and what killed runs left in it, from one listing; false when it cannot be
// (each sheet then syncs itself and looks for leftovers itself).
bool OpenRunFolder(const std::string& folder, SheetRunFolder& run) {
    std::string name = folder;
    while (name.size() > 1 && IsPathSeparator(name.back())) name.pop_back();
    if (name.empty()) name = ".";
    char real[kPathCapacity];
    if (!DosLinkDestination(name.c_str(), real, sizeof real)) return false;
    run.realPath = std::string(real) + "/";
    return DosOpenFolder(name.c_str(), false, &run.folder) == 0 &&
           DosListFolderNames(run.folder, NoteLeftover, &run) == 0;
}

}  // namespace

bool WriteFolderSheets(const std::string& folder, const std::string& sheetFolder, bool force,
                       unsigned jobs, const SheetBuffers& buffers) {
    std::vector<FolderLibrary> libraries;
    if (!FindFolderLibraries(folder, libraries)) {
        ReportProblem(folder, "cannot read the folder");
        return false;
    }
    const bool anySmall = std::any_of(libraries.begin(), libraries.end(),
                                      [](const FolderLibrary& library) {
                                          return IsSmallPictureFormat(library.format);
                                      });
    if (!anySmall) {
        ReportProblem(folder, "no small-picture library in the folder");
        return false;
    }
    // The sheets' folder is made when missing, as extract makes its pictures' folder.
    std::string target;
    if (!MakeRunFolder(folder, sheetFolder, target)) return false;
    // Each sheet is named after its picture-data file with ".BMP" in place of its extension.
    const std::vector<std::string> sheets = NamesAfterDataFiles(libraries, ".BMP", true);
    std::vector<std::string> paths;
    for (const FolderLibrary& library : libraries) paths.push_back(InFolder(folder, library.file));
    SheetRunFolder run;
    const bool opened = OpenRunFolder(target, run);
    const bool written = RunBatch(paths, jobs, [&](size_t i) {
        return WriteOne(paths[i], libraries[i], sheets[i], target, force, buffers,
                        opened ? &run : nullptr);
    });
    if (run.folder != nullptr) DosCloseFolder(run.folder);
    return written;
}
