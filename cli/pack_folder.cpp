// --all for artwheel-pack: the folder listed once for its folders, each of those listed once
// for its PNG images, and each folder's images packed into its library through the batch
// engine; the libraries' folder is made when missing.
#include "cli/pack_folder.h"

#include <set>
#include <vector>

#include "cli/batch_run.h"
#include "cli/command_messages.h"
#include "cli/folder_libraries.h"
#include "cli/index_csv.h"
#include "cli/output_folder.h"
#include "cli/pack_library.h"
#include "core/library_formats.h"
#include "core/path_rules.h"
#include "platform/dos.h"

namespace {

constexpr char kImageExtension[] = ".png";

// Why an entry of a folder is not taken, for its message; null for one that is.
const char* NotTaken(const DosFindData& entry) {
    if ((entry.attributes & kDosAttrDirectory) != 0) return "skipped: a folder";
    if ((entry.attributes & kDosAttrSystem) != 0) return "skipped: not an ordinary file";
    if ((entry.attributes & kDosAttrHidden) != 0) return "skipped: a hidden file";
    return nullptr;
}

bool HasExtension(const char* name, const char* extension) {
    return SameTextIgnoringAsciiCase(name + PathBaseLength(name), extension);
}

// The files a library of the run is made of, which stand in FOLDER when OUTDIR is FOLDER.
bool IsLibraryFile(const char* name) {
    const LibraryFormatEntry& entry = FormatEntry(kEditableLibraryFormat);
    return HasExtension(name, entry.dataExtension) || HasExtension(name, entry.namesExtension) ||
           HasExtension(name, ".AP$");
}

struct FolderListing {
    const std::string& folder;
    std::vector<std::string> folders;
};

void AddFolder(const DosFindData& entry, void* context) {
    auto& listing = *static_cast<FolderListing*>(context);
    const bool directory = (entry.attributes & kDosAttrDirectory) != 0;
    if (directory && entry.name[0] != '.') {
        listing.folders.emplace_back(entry.name);
        return;
    }
    if (!directory && NotTaken(entry) == nullptr && IsLibraryFile(entry.name)) return;
    ReportProblem(InFolder(listing.folder, entry.name),
                  directory ? "skipped: a hidden folder" : "skipped: not a folder of images");
}

struct ImageListing {
    const std::string& folder;
    std::set<std::string> drawings;  // what the index lists as drawings, by IndexKey
    std::vector<std::string> images;
};

// Every entry but the images, the index that names them and the drawings it lists beside
// them is named as skipped.
void AddImage(const DosFindData& entry, void* context) {
    auto& listing = *static_cast<ImageListing*>(context);
    const std::string path = InFolder(listing.folder, entry.name);
    if (const char* why = NotTaken(entry)) {
        ReportProblem(path, why);
        return;
    }
    if (SameTextIgnoringAsciiCase(entry.name, kIndexFileName)) return;
    if (listing.drawings.count(IndexKey(entry.name)) != 0) return;
    if (!HasExtension(entry.name, kImageExtension)) {
        ReportProblem(path, "skipped: not a .png image");
        return;
    }
    listing.images.push_back(path);
}

JobOutcome PackOne(const std::string& imageFolder, const std::string& library) {
    ImageListing listing{imageFolder, IndexedDrawings(imageFolder), {}};
    if (DosListFolder(imageFolder.c_str(), AddImage, &listing) != 0) {
        ReportProblem(imageFolder, "cannot read the folder");
        return JobOutcome::Failed;
    }
    if (listing.images.empty()) {
        ReportProblem(imageFolder, "skipped: no PNG image in the folder");
        return JobOutcome::Done;
    }
    return PackImages(library, listing.images, AppendTarget::NewPair) ? JobOutcome::Done
                                                                       : JobOutcome::Failed;
}

}  // namespace

bool PackFolders(const std::string& folder, const std::string& libraryFolder, unsigned jobs) {
    FolderListing listing{folder, {}};
    const std::vector<std::string>& folders = listing.folders;
    if (DosListFolder(folder.c_str(), AddFolder, &listing) != 0) {
        ReportProblem(folder, "cannot read the folder");
        return false;
    }
    if (folders.empty()) {
        ReportProblem(folder, "no folder of images in the folder");
        return false;
    }
    std::string target;
    if (!MakeRunFolder(folder, libraryFolder, target)) return false;
    std::vector<std::string> paths;
    for (const std::string& name : folders) paths.push_back(InFolder(folder, name));
    // The whole folder name is the library's base: DEMO.POG gives DEMO.POG.DAT.
    return RunBatch(paths, jobs, [&](size_t i) {
        return PackOne(paths[i],
                       InFolder(target, folders[i] + DataExtension(kEditableLibraryFormat)));
    });
}
