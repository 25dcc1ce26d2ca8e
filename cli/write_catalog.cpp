// A catalog run: the pictures of every library extracted into the one of the catalog's two
// picture folders that the page in place does not show, each library's section of the page
// written beside its pictures by its job, and the page assembled from them and put in place
// last, so that the old page and its pictures stay whole until the new page replaces it.
#include "cli/write_catalog.h"

#include <vector>

#include "cli/batch_run.h"
#include "cli/catalog_page.h"
#include "cli/command_messages.h"
#include "cli/extract_library.h"
#include "cli/folder_libraries.h"
#include "cli/index_csv.h"
#include "cli/output_folder.h"
#include "core/path_rules.h"
#include "platform/dos.h"

namespace {

constexpr char kPageName[] = "index.html";
constexpr char kDefaultFolderName[] = "catalog";
// The page in place shows one of these; a run writes into the other.
constexpr const char* kPictureFolders[] = {"pictures-a", "pictures-b"};
// A library's part of the page, written by its job beside its pictures.
constexpr char kSectionName[] = "catalog-section.html";
// The page names its picture folder near its start.
constexpr size_t kPageHead = 4096;
// Far beyond the index.csv and the section of the largest library.
constexpr size_t kLargestLibraryFile = 64 * 1024 * 1024;

struct CatalogRun {
    const std::string& folder;
    const CatalogOptions& options;
    std::vector<FolderLibrary> libraries;
    std::vector<std::string> names;  // each library's picture folder
    std::string target;
    OutputFolder catalog;
    std::string pictureFolder;
    OutputFolder pictures;
};

// The folder's own name, for the page's title: its last component, or the path as given
// when it has none ("/").
std::string FolderName(const std::string& path) {
    size_t end = path.size();
    while (end > 0 && IsPathSeparator(path[end - 1])) --end;
    size_t start = end;
    while (start > 0 && !IsPathSeparator(path[start - 1])) --start;
    return start == end ? path : path.substr(start, end - start);
}

std::string WritingFailed(const OutputFile& file) {
    return file.why.empty() ? "writing failed" : "writing failed (" + file.why + ")";
}

// The first bytes of the page in place, where it names its picture folder.
std::string PageHead(const OutputFolder& catalog, const std::string& stored) {
    DosStream* stream = StreamOpenIn(catalog.open, stored.c_str());
    if (stream == nullptr) return {};
    std::string head(kPageHead, '\0');
    head.resize(StreamRead(head.data(), 1, head.size(), stream));
    StreamClose(stream);
    return head;
}

// The picture folder the page in place does not show (the first when there is no page).
std::string FreePictureFolder(const OutputFolder& catalog) {
    const std::string stored = FindEntry(catalog, kPageName);
    const bool firstInUse =
        !stored.empty() && PictureFolderOfPage(PageHead(catalog, stored)) == kPictureFolders[0];
    return kPictureFolders[firstInUse ? 1 : 0];
}

// Without force a page in place refuses the run; with it, one that may not be replaced
// does, before any picture is written.
bool MayWritePage(const CatalogRun& run) {
    const std::string stored = FindEntry(run.catalog, kPageName);
    if (stored.empty()) return true;
    const std::string path = InFolder(run.target, stored);
    if (!run.options.force) {
        ReportProblem(path, "exists already; give --force to replace it");
        return false;
    }
    if (DosIsOrdinaryFileIn(run.catalog.open, stored.c_str()) &&
        DosMayWriteFileIn(run.catalog.open, stored.c_str())) {
        return true;
    }
    ReportProblem(path, "is not an ordinary file you may write; it cannot be replaced");
    return false;
}

OutputPlace LibraryPlace(const CatalogRun& run, size_t i) {
    return OutputPlace{InFolder(run.pictures.path, run.names[i]), &run.pictures, run.names[i]};
}

// The sections an earlier run left in the picture folder go first, so that every section
// there afterwards is one this run wrote with its library's pictures.
bool RemoveEarlierSections(CatalogRun& run) {
    for (size_t i = 0; i < run.names.size(); ++i) {
        if (FindEntry(run.pictures, run.names[i]).empty()) continue;
        OutputFolder library;
        std::string problem;
        if (!OpenOutputPlace(LibraryPlace(run, i), false, library, problem)) continue;
        const std::string stored = FindEntry(library, kSectionName);
        const bool removed = stored.empty() || RemoveOutputFile(library, stored);
        CloseOutputFolder(library);
        if (!removed) {
            ReportProblem(InFolder(library.path, stored),
                          "an earlier catalog's file that could not be removed");
            return false;
        }
    }
    return true;
}

CatalogLibrary SectionOf(const CatalogRun& run, size_t i, const std::string& index) {
    const FolderLibrary& found = run.libraries[i];
    CatalogLibrary library{ShownPath(found.dataName.empty() ? found.file : found.dataName),
                           run.pictureFolder + "/" + run.names[i],
                           !IsSmallPictureFormat(found.format),
                           {}};
    for (const IndexEntry& entry : IndexEntries(index)) {
        library.pictures.push_back(
            {entry.index, entry.name, entry.file, entry.width, entry.height, entry.drawing});
    }
    return library;
}

// The library's section of the page, from the index.csv its extract has just put in place.
// It is made durable with the rest of the picture folder before the page names it.
bool WriteSection(const CatalogRun& run, size_t i) {
    const OutputPlace place = LibraryPlace(run, i);
    OutputFolder folder;
    std::string problem;
    if (!OpenOutputPlace(place, false, folder, problem)) {
        ReportProblem(place.path, problem.empty() ? "cannot open the folder" : problem);
        return false;
    }
    std::string index;
    const bool read = ReadFolderFile(folder, FindEntry(folder, kIndexFileName),
                                     kLargestLibraryFile, index);
    const std::string text = read ? CatalogSection(SectionOf(run, i, index)) : "";
    OutputFile file;
    std::string leftName;
    const bool written =
        read && WriteOutputFile(folder, kSectionName, std::vector<BYTE>(text.begin(), text.end()),
                                true, file, leftName) == OutputResult::Written;
    if (!read) ReportProblem(InFolder(place.path, kIndexFileName), "cannot be read back");
    if (read && !written) ReportProblem(InFolder(place.path, kSectionName), WritingFailed(file));
    if (!leftName.empty()) {
        ReportProblem(InFolder(place.path, leftName),
                      "an unfinished file that could not be removed");
    }
    CloseOutputFolder(folder);
    return written;
}

JobOutcome CatalogLibraryJob(const CatalogRun& run, size_t i) {
    const std::string path = InFolder(run.folder, run.libraries[i].file);
    // The folder is the catalog's own, not the page's: what an earlier run left there goes.
    ExtractOptions extract;
    extract.force = true;
    extract.svg = run.options.svg;
    const JobOutcome outcome = ExtractLibraryAt(path, LibraryPlace(run, i), extract);
    if (outcome != JobOutcome::Done) return outcome;
    return WriteSection(run, i) ? JobOutcome::Done : JobOutcome::Failed;
}

// The library's section as its job wrote it; empty when the job did not finish it.
std::string ReadSection(const CatalogRun& run, size_t i) {
    OutputFolder library;
    std::string problem;
    std::string section;
    if (OpenOutputPlace(LibraryPlace(run, i), false, library, problem)) {
        const std::string stored = FindEntry(library, kSectionName);
        if (stored.empty() || !ReadFolderFile(library, stored, kLargestLibraryFile, section)) {
            section.clear();
        }
    }
    CloseOutputFolder(library);
    return section;
}

size_t FiguresIn(const std::string& section) {
    size_t count = 0;
    for (size_t at = section.find("<figure>"); at != std::string::npos;
         at = section.find("<figure>", at + 1)) {
        ++count;
    }
    return count;
}

std::string Counted(size_t count, const char* one, const char* many) {
    return GroupedCount(count) + " " + (count == 1 ? one : many);
}

// index.html from the sections, put in place in one step once whole. Only a run that
// finished at least one library replaces the page.
bool WritePage(CatalogRun& run) {
    // One sync of the file system puts every picture and section on storage at once.
    std::string sync = SyncOutputFolder(run.pictures);
    const std::string path = InFolder(run.target, kPageName);
    if (!sync.empty()) {
        ReportProblem(run.pictures.path, "the files could not be made durable (" + sync + ")");
        return false;
    }
    OutputFile page;
    const OutputResult begun = BeginOutputFile(run.catalog, kPageName, run.options.force, page);
    if (begun == OutputResult::NotReplaceable) {
        ReportProblem(path, "is not an ordinary file you may write; it cannot be replaced");
    } else if (begun != OutputResult::Opened) {
        ReportProblem(path, begun == OutputResult::Exists
                                ? "exists already; give --force to replace it"
                                : "cannot create a new file in its folder");
    }
    if (begun != OutputResult::Opened) return false;
    const std::string start = CatalogPageStart("Catalog of " + ShownPath(FolderName(run.folder)),
                                               run.pictureFolder);
    AppendOutputFile(page, start.data(), start.size());
    size_t libraries = 0;
    size_t pictures = 0;
    for (size_t i = 0; i < run.libraries.size(); ++i) {
        const std::string section = ReadSection(run, i);
        if (section.empty()) continue;
        ++libraries;
        pictures += FiguresIn(section);
        AppendOutputFile(page, section.data(), section.size());
    }
    const std::string end = CatalogPageEnd();
    AppendOutputFile(page, end.data(), end.size());
    std::string leftName;
    const OutputResult finished = FinishOutputFile(run.catalog, page, libraries != 0, leftName);
    if (libraries == 0) {
        ReportProblem(path, "not written: no library could be shown");
        return false;
    }
    if (finished != OutputResult::Written) {
        ReportProblem(path, WritingFailed(page) + "; the catalog in place stays");
        if (!leftName.empty()) {
            ReportProblem(InFolder(run.target, leftName),
                          "an unfinished file that could not be removed");
        }
        return false;
    }
    sync = SyncOutputFolder(run.catalog);
    if (!sync.empty()) {
        ReportProblem(path, "the page could not be made durable (" + sync + ")");
        return false;
    }
    ReportResult(ShownPath(path) + ": " + Counted(pictures, "picture", "pictures") + " of " +
                 Counted(libraries, "library", "libraries"));
    return true;
}

bool OpenCatalog(CatalogRun& run, const std::string& catalogFolder) {
    std::string problem;
    if (!MakeRunFolder(run.folder, catalogFolder, run.target)) return false;
    if (!OpenOutputFolder(run.target, false, run.catalog, problem)) {
        ReportProblem(run.target, problem.empty() ? "cannot open the folder" : problem);
        return false;
    }
    if (!MayWritePage(run)) return false;
    run.pictureFolder = FreePictureFolder(run.catalog);
    const OutputPlace place{InFolder(run.target, run.pictureFolder), &run.catalog,
                            run.pictureFolder};
    if (!OpenOutputPlace(place, true, run.pictures, problem)) {
        ReportProblem(place.path, problem.empty() ? "cannot open the folder" : problem);
        return false;
    }
    return RemoveEarlierSections(run);
}

bool FindLibraries(CatalogRun& run) {
    if (!FindFolderLibraries(run.folder, run.libraries)) {
        ReportProblem(run.folder, "cannot read the folder");
        return false;
    }
    if (run.libraries.empty()) {
        ReportProblem(run.folder, "no library in the folder");
        return false;
    }
    // The pictures' folders are the ones artwheel-extract --all writes.
    run.names = PictureFolderNames(run.libraries);
    return true;
}

}  // namespace

std::string DefaultCatalogFolder(const std::string& folder) {
    return InFolder(folder, kDefaultFolderName);
}

bool WriteCatalog(const std::string& folder, const std::string& catalogFolder,
                  const CatalogOptions& options, unsigned jobs) {
    CatalogRun run{folder, options};
    bool done = FindLibraries(run) && OpenCatalog(run, catalogFolder);
    if (done) {
        std::vector<std::string> paths;
        for (const FolderLibrary& library : run.libraries) {
            paths.push_back(InFolder(folder, library.file));
        }
        const bool everyLibrary =
            RunBatch(paths, jobs, [&](size_t i) { return CatalogLibraryJob(run, i); });
        done = WritePage(run) && everyLibrary;
    }
    CloseOutputFolder(run.pictures);
    CloseOutputFolder(run.catalog);
    return done;
}
