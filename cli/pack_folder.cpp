// --all for artwheel-pack: the folder listed once for its folders, each of those listed once
// for its PNG images, and each folder's images packed into its library through the batch
// engine; the libraries' folder is made when missing.
#include "cli/pack_folder.h"

#include <vector>

#include "cli/batch_run.h"
#include "cli/command_messages.h"
#include "cli/folder_libraries.h"
#include "cli/output_folder.h"
#include "cli/pack_library.h"
#include "common/picture_records.h"
#include "library/path_rules.h"
#include "platform/dos.h"

namespace {

constexpr char kImageExtension[] = ".png";

void AddFolder(const DosFindData& entry, void* context) {
    if ((entry.attributes & kDosAttrDirectory) == 0 || entry.name[0] == '.') return;
    static_cast<std::vector<std::string>*>(context)->emplace_back(entry.name);
}

struct ImageListing {
    const std::string& folder;
    std::vector<std::string> images;
};

void AddImage(const DosFindData& entry, void* context) {
    constexpr uint8_t kNotOrdinary = kDosAttrHidden | kDosAttrSystem | kDosAttrDirectory;
    if ((entry.attributes & kNotOrdinary) != 0) return;
    const char* extension = entry.name + PathBaseLength(entry.name);
    if (!SameTextIgnoringAsciiCase(extension, kImageExtension)) return;
    auto& listing = *static_cast<ImageListing*>(context);
    listing.images.push_back(InFolder(listing.folder, entry.name));
}

JobOutcome PackOne(const std::string& imageFolder, const std::string& library) {
    ImageListing listing{imageFolder, {}};
    if (DosListFolder(imageFolder.c_str(), AddImage, &listing) != 0) {
        ReportProblem(imageFolder, "cannot read the folder");
        return JobOutcome::Failed;
    }
    if (listing.images.empty()) {
        ReportProblem(imageFolder, "skipped: no PNG image in the folder");
        return JobOutcome::Done;
    }
    return PackImages(library, listing.images) ? JobOutcome::Done : JobOutcome::Failed;
}

}  // namespace

bool PackFolders(const std::string& folder, const std::string& libraryFolder, unsigned jobs) {
    std::vector<std::string> folders;
    if (DosListFolder(folder.c_str(), AddFolder, &folders) != 0) {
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
        return PackOne(paths[i], InFolder(target, folders[i] + kLibraryExtensions[OldPrintShop].data));
    });
}
