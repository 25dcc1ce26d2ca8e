// --all for artwheel-extract: the folder listed once, its libraries found in it, and each
// library's pictures written into a folder named after it, through the batch engine.
#include "cli/extract_folder.h"

#include "cli/batch_run.h"
#include "cli/command_messages.h"
#include "cli/folder_libraries.h"
#include "cli/output_folder.h"

bool ExtractFolder(const std::string& folder, const std::string& pictureFolder,
                   const ExtractOptions& options, unsigned jobs) {
    std::vector<FolderLibrary> libraries;
    if (!FindFolderLibraries(folder, libraries)) {
        ReportProblem(folder, "cannot read the folder");
        return false;
    }
    if (libraries.empty()) {
        ReportProblem(folder, "no library in the folder");
        return false;
    }
    std::string target;
    if (!MakeRunFolder(folder, pictureFolder, target)) return false;
    // Each library's folder is reached beneath the run's, so a link planted there is refused.
    OutputFolder run;
    std::string problem;
    if (!OpenOutputFolder(target, false, run, problem)) {
        ReportProblem(target, problem.empty() ? "cannot open the folder" : problem);
        return false;
    }
    const std::vector<std::string> names = PictureFolderNames(libraries);
    std::vector<std::string> paths;
    for (const FolderLibrary& library : libraries) paths.push_back(InFolder(folder, library.file));
    // A library without its picture-data file is refused before its folder would be made.
    const bool done = RunBatch(paths, jobs, [&](size_t i) {
        const std::string& name = names[i];
        return ExtractLibraryAt(paths[i], OutputPlace{InFolder(target, name), &run, name}, options);
    });
    CloseOutputFolder(run);
    return done;
}
