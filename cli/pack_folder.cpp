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
#include "core/library_paths.h"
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

// The files a library of the run is made of, which stand in FOLDER when OUTDIR is FOLDER:
// a library's files of any format, and the intent record of an append that is making one.
bool IsLibraryFile(const char* name) {
    LibraryFormat format;
    return FormatOfLibraryFile(name, &format) || HasExtension(name, ".AP$") ||
           HasExtension(name, ".PA$") || HasExtension(name, ".SA$");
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

JobOutcome PackOne(const std::string& imageFolder, DosFolder* libraries,
                   const std::string& library, LibraryFormat format) {
    if (!IsSmallPictureFormat(format)) {
        ReportProblem(imageFolder, std::string("skipped: the pictures of an \"") +
                                       FormatMessageName(format) +
                                       "\" library are not 88 x 52, and none is written");
        return JobOutcome::Done;
    }
    ImageListing listing{imageFolder, IndexedDrawings(imageFolder), {}};
    if (DosListFolder(imageFolder.c_str(), AddImage, &listing) != 0) {
        ReportProblem(imageFolder, "cannot read the folder");
        return JobOutcome::Failed;
    }
    if (listing.images.empty()) {
        ReportProblem(imageFolder, "skipped: no PNG image in the folder");
        return JobOutcome::Done;
    }
    return PackNewLibraryIn(libraries, library, listing.images);
}

void IgnoreEntry(const DosFindData&, void*) {}

// The libraries' folder and the one that holds it, listed once for the run: the names each
// library looks up there in another letter case (its partner files, what a killed run left)
// are matched against these listings, not by reading the folders again for each library.
void ListForTheRun(const std::string& target) {
    const std::string holder = PathFolder(target);
    DosListFolder(target.c_str(), IgnoreEntry, nullptr);
    DosListFolder(holder.empty() ? "." : holder.c_str(), IgnoreEntry, nullptr);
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
    ListForTheRun(target);
    // Open once for the run, which names the new libraries' files in it and syncs it; where
    // it cannot be, each library waits for storage itself.
    DosFolder* libraries = nullptr;
    if (DosOpenFolder(target.c_str(), false, &libraries) != 0) libraries = nullptr;
    std::vector<std::string> paths;
    for (const std::string& name : folders) paths.push_back(InFolder(folder, name));
    // The folder's name gives the library's (DEMO-POG gives DEMO.POG), as extract named it.
    const bool allDone = RunBatch(paths, jobs, [&](size_t i) {
        const PackedLibrary library = LibraryOfPictureFolder(folders[i]);
        return PackOne(paths[i], libraries, InFolder(target, library.file), library.format);
    });
    if (libraries != nullptr) DosCloseFolder(libraries);
    return allDone;
}
