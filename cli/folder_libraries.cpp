// Finding a folder's libraries from one listing of it: the files grouped by base name and
// format with maps, and each picture-data file's stored name looked up in the same listing.
#include "cli/folder_libraries.h"

#include <map>
#include <utility>

#include "core/library_formats.h"
#include "core/library_paths.h"
#include "core/ascii_case.h"
#include "core/path_rules.h"
#include "platform/dos.h"

namespace {

// Lists a folder once and works out its libraries and the names of what is made from them.
// FindFolderLibraries has AddListedFile collect the ordinary files, then keeps one entry for each
// pair of format and folded base name, with the picture-data file looked up in the same
// collection. The naming functions work on those entries or on plain names, without listing the
// folder again.
std::string BaseOf(const std::string& name) { return name.substr(0, PathBaseLength(name.c_str())); }

// The folder's ordinary files: their stored names in byte order, and for each name folded to
// lower case the first stored name that folds to it.
struct FolderFiles {
    // Nothing here sorts, so the libraries come out in the order in which DosListFolder delivers
    // the files.
    std::vector<std::string> names;
    std::map<std::string, std::string> byFoldedName;
};

// context must point to a FolderFiles, as the cast cannot check it. One of the three attribute
// bits is enough to leave an entry out.
void AddListedFile(const DosFindData& entry, void* context) {
    constexpr uint8_t kNotOrdinary = kDosAttrHidden | kDosAttrSystem | kDosAttrDirectory;
    if ((entry.attributes & kNotOrdinary) != 0) return;
    auto& files = *static_cast<FolderFiles*>(context);
    files.names.emplace_back(entry.name);
    files.byFoldedName.emplace(LowerAsciiText(entry.name), entry.name);  // the first wins
}

}  // namespace

std::string InFolder(const std::string& folder, const std::string& name) {
    if (!folder.empty() && IsPathSeparator(folder.back())) return folder + name;
    return folder + "/" + name;
}

bool FindFolderLibraries(const std::string& folder, std::vector<FolderLibrary>& libraries) {
    FolderFiles files;
    if (DosListFolder(folder.c_str(), AddListedFile, &files) != 0) return false;
    std::map<std::pair<LibraryFormat, std::string>, bool> known;
    for (const std::string& name : files.names) {
        LibraryFormat format;
        if (!FormatOfLibraryFile(name.c_str(), &format)) continue;
        const std::string foldedBase = LowerAsciiText(BaseOf(name));
        // emplace fails on a known key, so DEMO.NAM adds nothing after DEMO.DAT, while DEMO.POG,
        // of another format, makes a library of its own.
        if (!known.emplace(std::make_pair(format, foldedBase), true).second) continue;
        const auto data =
            files.byFoldedName.find(LowerAsciiText(BaseOf(name) + DataExtension(format)));
        libraries.push_back(
            {name, format, data == files.byFoldedName.end() ? std::string() : data->second});
    }
    return true;
}

std::vector<std::string> NamesAfterDataFiles(const std::vector<FolderLibrary>& libraries,
                                             const std::string& extension, bool smallPicturesOnly) {
    std::vector<std::string> names;
    std::map<std::string, int> uses;
    for (const FolderLibrary& library : libraries) {
        const bool named = !library.dataName.empty() &&
                           (!smallPicturesOnly || IsSmallPictureFormat(library.format));
        names.push_back(named ? BaseOf(library.dataName) + extension : std::string());
        if (named) ++uses[LowerAsciiText(names.back())];
    }
    // The counts belong to the short names and are complete before this pass, so every clashing
    // library gets the longer name, not just the later one: with extension .X, DEMO.DAT and
    // demo.pog both count under demo.x and become DEMO.DAT.X and demo.pog.X.
    for (size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty() && uses[LowerAsciiText(names[i])] > 1) {
            names[i] = libraries[i].dataName + extension;
        }
    }
    return names;
}

std::string PictureFolderName(const std::string& dataName) {
    const size_t base = PathBaseLength(dataName.c_str());
    if (base >= dataName.size()) return dataName;
    return dataName.substr(0, base) + "-" + dataName.substr(base + 1);
}

std::vector<std::string> PictureFolderNames(const std::vector<FolderLibrary>& libraries) {
    std::vector<std::string> names;
    for (const FolderLibrary& library : libraries) {
        names.push_back(
            PictureFolderName(library.dataName.empty() ? library.file : library.dataName));
    }
    return names;
}

PackedLibrary LibraryOfPictureFolder(const std::string& folderName) {
    const size_t mark = folderName.find_last_of("-.");
    LibraryFormat format;
    // A mark at 0 would leave nothing for the library's base name.
    if (mark != std::string::npos && mark != 0) {
        const std::string extension = "." + folderName.substr(mark + 1);
        // format has no value until FormatOfExtension succeeds, so the order of the two tests
        // matters. MY-DEMO-POG splits at its last mark and gives MY-DEMO.POG; the second test
        // turns away an extension that is known but is not the picture-data one.
        if (FormatOfExtension(extension.c_str(), &format) &&
            SameTextIgnoringAsciiCase(extension.c_str(), DataExtension(format))) {
            return {folderName.substr(0, mark) + extension, format};
        }
    }
    return {folderName + DataExtension(kEditableLibraryFormat), kEditableLibraryFormat};
}
