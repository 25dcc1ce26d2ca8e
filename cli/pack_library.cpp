// artwheel-pack's work: the target pair and its guards, each image read whole and decoded,
// its name found, and one append of all the pictures, whose outcome is reported.
#include "cli/pack_library.h"

#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include "cli/batch_run.h"
#include "cli/command_messages.h"
#include "cli/folder_libraries.h"
#include "cli/index_csv.h"
#include "cli/png_decode.h"
#include "core/append_pictures.h"
#include "core/interrupted_delete.h"
#include "core/is_bilingual_library.h"
#include "core/library_formats.h"
#include "core/library_paths.h"
#include "core/path_rules.h"
#include "core/read_whole.h"
#include "platform/code_page.h"
#include "platform/dos.h"

namespace {

struct PackTargets {
    LibraryFormat format = kEditableLibraryFormat;
    char data[kPathCapacity] = {};
    char names[kPathCapacity] = {};
    AppendTarget target = AppendTarget::AnyPair;
};

// A file of the pair reached through a link is appended to only when the link ends at a file
// of that role (a .NAM for the names, a .DAT for the pictures, and so on): a link to anything
// else, a text file say, is never written through.
bool LeadsToLibraryFile(const char* path, const char* extension) {
    char destination[kPathCapacity];
    if (!DosLinkDestination(path, destination, sizeof destination)) return true;
    if (SameTextIgnoringAsciiCase(destination + PathBaseLength(destination), extension)) {
        return true;
    }
    ReportProblem(path, "leads to " + ShownPath(destination) + ", which is no " + extension +
                            " file of a library; nothing was appended");
    return false;
}

bool LinksLeadToLibraryFiles(const PackTargets& targets) {
    const LibraryFormatEntry& extensions = FormatEntry(targets.format);
    const bool data = LeadsToLibraryFile(targets.data, extensions.dataExtension);
    return LeadsToLibraryFile(targets.names, extensions.namesExtension) && data;
}

// The format LIBRARY's extension names; a name without a library extension is an
// "Old PrintShop" pair's base. False, said, for a .GPH file: its pictures are not 88 x 52.
bool PackFormat(const std::string& libraryPath, LibraryFormat& format) {
    if (!FormatOfLibraryFile(libraryPath.c_str(), &format)) format = kEditableLibraryFormat;
    if (IsSmallPictureFormat(format)) return true;
    ReportProblem(libraryPath, std::string("an \"") + FormatMessageName(format) +
                                   "\" library is never written; pack writes .DAT/.NAM, "
                                   ".POG/.PNM and .SHP/.SDR libraries");
    return false;
}

// The pair the library path names, and every reason not to touch it, checked before any
// image is read.
bool FindTargets(const std::string& libraryPath, PackTargets& targets) {
    const char* path = libraryPath.c_str();
    if (!PackFormat(libraryPath, targets.format)) return false;
    const size_t baseLength = PathBaseLength(path);
    if (libraryPath.size() >= kPathCapacity ||
        !BuildPath(targets.data, kPathCapacity, path, baseLength,
                   DataExtension(targets.format)) ||
        !BuildPath(targets.names, kPathCapacity, path, baseLength,
                   NamesExtension(targets.format))) {
        ReportProblem(libraryPath, "the path is too long");
        return false;
    }
    // As Save to Library does: the path as given, and the picture-data file it leads to.
    const bool sameFile = libraryPath == targets.data;  // a path given with its extension
    if (IsBilingualLibrary(path) == 1 || (!sameFile && IsBilingualLibrary(targets.data) == 1)) {
        ReportProblem(targets.data,
                      "may be linked to a BILINGUAL support library and is never "
                      "changed; try working on a copy");
        return false;
    }
    if (!LinksLeadToLibraryFiles(targets)) return false;
    char backup[kPathCapacity];
    if (InterruptedDeleteStands(targets.data, backup, sizeof backup)) {
        ReportProblem(backup, DeleteBackupsProblem(targets.data));
        return false;
    }
    return true;
}

// The whole file at path, when it can be read and is no larger than limit (one larger gives
// its first limit + 1 bytes, for the caller to refuse). The path is resolved once and the
// file read in one call of its length, so that a pack of thousands of images pays for
// little more than their bytes.
bool ReadWholeFile(const std::string& path, size_t limit, std::vector<BYTE>& bytes) {
    const int16_t file = DosOpen(path.c_str(), kDosReadOnly);
    if (file < 0) return false;
    const int32_t length = DosFileLength(file);
    int32_t read = -1;
    if (length >= 0) {
        bytes.resize(std::min(static_cast<size_t>(length), limit + 1));
        read = ReadWhole(file, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    DosClose(file);
    if (read < 0) return false;
    bytes.resize(static_cast<size_t>(read));
    return true;
}

// The text of the index.csv at path; empty when there is none.
std::string IndexText(const std::string& path) {
    std::vector<BYTE> index;
    if (!ReadWholeFile(path, kLargestImageFile, index)) return {};
    return std::string(index.begin(), index.end());
}

// The names index.csv gives, for each folder that images come from, read once and hashed
// for the thousands of lookups of a large folder; the folder of the image before is looked
// up again only when the next one's differs.
using IndexNames = std::unordered_map<std::string, std::string>;
struct FolderNames {
    std::map<std::string, IndexNames> folders;
    std::string lastFolder;
    const IndexNames* last = nullptr;
};

const IndexNames& NamesOfFolder(const std::string& folder, FolderNames& known) {
    if (known.last != nullptr && folder == known.lastFolder) return *known.last;
    auto names = known.folders.find(folder);
    if (names == known.folders.end()) {
        std::map<std::string, std::string> listed =
            IndexNamesByFile(IndexText(folder + kIndexFileName));
        names = known.folders.emplace(folder, IndexNames(listed.begin(), listed.end())).first;
    }
    known.lastFolder = folder;
    known.last = &names->second;
    return names->second;
}

std::string PictureName(const std::string& image, FolderNames& known) {
    const IndexNames& names = NamesOfFolder(PathFolder(image), known);
    const std::string file = PathFileName(image);
    const auto listed = names.find(IndexKey(file));
    if (listed != names.end()) return listed->second;
    return NameOfPictureFile(file);
}

void PutNameRecord(const std::string& name, BYTE* record) {
    const std::string bytes = CodePage437FromUtf8(name);
    std::memset(record, 0, kNameRecordSize);
    std::memcpy(record, bytes.data(), std::min<size_t>(bytes.size(), kNameRecordSize));
}

std::string SizeText(size_t bytes) {
    return GroupedCount(bytes) + (bytes == 1 ? " byte" : " bytes");
}

// Decodes image into picture, or says why it is refused, naming it and its size; png holds
// its bytes, kept from image to image.
bool ReadImage(const std::string& image, std::vector<BYTE>& png, BYTE* picture) {
    if (!ReadWholeFile(image, kLargestImageFile, png)) {
        ReportProblem(image, "cannot read the image file");
        return false;
    }
    if (png.size() > kLargestImageFile) {
        ReportProblem(image, "is too large to be a picture of 88 x 52 pixels");
        return false;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    switch (DecodeSmallPicturePng(png, picture, width, height)) {
        case PngDecode::Decoded:
            return true;
        case PngDecode::NotPng:
            ReportProblem(image, "is not a PNG image (" + SizeText(png.size()) + ")");
            return false;
        case PngDecode::Damaged:
            ReportProblem(image,
                          "is a damaged or cut-short PNG image (" + SizeText(png.size()) + ")");
            return false;
        case PngDecode::WrongSize:
            break;
    }
    ReportProblem(image, "is " + std::to_string(width) + " x " + std::to_string(height) +
                             " pixels; a picture must be exactly 88 x 52");
    return false;
}

const char* RefusalReason(const PackTargets& targets, AppendRefusal refusal) {
    switch (refusal) {
        case AppendRefusal::FileNotWritable:
            return "you may not write this file; nothing was appended";
        case AppendRefusal::FolderNotWritable:
            return "you may not create files in its folder; nothing was appended";
        case AppendRefusal::Busy:
            return "another program is changing this library; try again when it ends";
        case AppendRefusal::Changed:
            return "another program replaced this file just now; try again";
        case AppendRefusal::Exists:
            if (targets.target == AppendTarget::NewPair) {
                return "stands already; --all makes new libraries only and appends to none";
            }
            return "stands already; only an \"Old PrintShop\" library is appended to, a "
                   ".POG or .SHP library is made new only";
        case AppendRefusal::Interrupted:
        case AppendRefusal::Full:
        case AppendRefusal::None:
            break;
    }
    return "the library would hold more pictures than a library can; nothing was appended";
}

// What settling a killed append's remains did, when there were any.
void ReportSettle(const PackTargets& targets, const AppendResult& result) {
    if (result.settle == AppendSettle::None) return;
    char text[2 * kPathCapacity];
    DescribeAppendSettle(result.settle, result.settled, text, sizeof text);
    ReportProblem(targets.data, text);
}

std::string FailureReason(const AppendFailure& failure) {
    if (failure.noRoom) return "writing failed (is the disk full?)";
    return std::string("writing failed: ") + failure.text;
}

std::string EveningNote(const AppendResult& result) {
    if (!WasEvened(result)) return {};
    std::string note = "; its pictures and names were out of step and were evened first";
    const auto counted = [&](uint32_t count, const char* one, const char* many) {
        if (count != 0) note += ", " + GroupedCount(count) + (count == 1 ? one : many);
    };
    counted(result.emptyNames, " empty name", " empty names");
    counted(result.whitePictures, " white picture", " white pictures");
    return note;
}

bool ReportAppend(const PackTargets& targets, const AppendResult& result, uint32_t count) {
    ReportSettle(targets, result);
    switch (result.outcome) {
        case AppendOutcome::Appended:
            ReportResult(ShownPath(targets.data) + ": " + GroupedCount(count) +
                         (count == 1 ? " picture" : " pictures") + " appended" +
                         EveningNote(result));
            return true;
        case AppendOutcome::Refused:
            // A new library that a killed run had written whole is this run's.
            if (result.refusal == AppendRefusal::Exists &&
                result.settle == AppendSettle::Completed && result.settled.madePair) {
                return true;
            }
            // Files under a delete's backup names, told as the other programs tell them.
            if (result.deleteBackup[0] != '\0') {
                ReportProblem(result.deleteBackup, DeleteBackupsText(result.deleteBackups));
                return false;
            }
            // An unsettled append was named by ReportSettle.
            if (result.refusal != AppendRefusal::Interrupted) {
                ReportProblem(result.file, RefusalReason(targets, result.refusal));
            }
            return false;
        case AppendOutcome::Failed:
            break;
    }
    ReportProblem(targets.data, FailureReason(result.failure));
    const char* const notCutBack =
        "could not be cut back to its length; the next append to the library undoes what was "
        "written";
    if (!result.dataCutBack) ReportProblem(targets.data, notCutBack);
    if (!result.namesCutBack) ReportProblem(targets.names, notCutBack);
    if (result.dataCutBack && result.namesCutBack) {
        ReportProblem(targets.data, "the library is as it was before");
    }
    return false;
}

// The pictures and names records of the images, in their order.
struct PackedImages {
    uint32_t count = 0;
    std::vector<BYTE> pictures;
    std::vector<BYTE> names;
};

// Reads and decodes every image, each named; false, every refusal reported, when one is no
// picture.
bool ReadImages(const PackTargets& targets, const std::vector<std::string>& images,
                PackedImages& packed) {
    packed.count = static_cast<uint32_t>(images.size());
    packed.pictures.resize(size_t{packed.count} * kSmallPictureSize);
    packed.names.resize(size_t{packed.count} * kNameRecordSize);
    FolderNames known;
    std::vector<BYTE> png;
    bool allRead = true;
    for (uint32_t i = 0; i < packed.count; ++i) {
        // Every image is looked at, so that one run names every image that is refused.
        BYTE* record = packed.pictures.data() + size_t{i} * kSmallPictureSize;
        allRead = ReadImage(images[i], png, record) && allRead;
        PutNameRecord(PictureName(images[i], known),
                      packed.names.data() + size_t{i} * kNameRecordSize);
    }
    if (!allRead) ReportProblem(targets.data, "nothing was appended");
    return allRead;
}

// The append of the images read, waiting for storage itself, and its report.
bool AppendPacked(const PackTargets& targets, const PackedImages& packed) {
    return ReportAppend(targets,
                        AppendPictures(targets.data, targets.names, packed.pictures.data(),
                                       packed.names.data(), packed.count, targets.target),
                        packed.count);
}

JobOutcome Outcome(bool done) { return done ? JobOutcome::Done : JobOutcome::Failed; }

}  // namespace

std::set<std::string> IndexedDrawings(const std::string& folder) {
    return IndexDrawingFiles(IndexText(InFolder(folder, kIndexFileName)));
}

bool PackImages(const std::string& libraryPath, const std::vector<std::string>& images,
                AppendTarget target) {
    PackTargets targets;
    targets.target = target;
    PackedImages packed;
    if (!FindTargets(libraryPath, targets) || !ReadImages(targets, images, packed)) return false;
    const AppendResult check = CheckAppendTargets(targets.data, targets.names, packed.count);
    if (check.outcome != AppendOutcome::Appended) return ReportAppend(targets, check, packed.count);
    return AppendPacked(targets, packed);
}

JobOutcome PackNewLibraryIn(DosFolder* folder, const std::string& libraryPath,
                            const std::vector<std::string>& images) {
    PackTargets targets;
    targets.target = AppendTarget::NewPair;
    PackedImages packed;
    if (!FindTargets(libraryPath, targets) || !ReadImages(targets, images, packed)) {
        return JobOutcome::Failed;
    }
    const uint32_t count = packed.count;
    const AppendResult check = CheckAppendTargets(targets.data, targets.names, count);
    if (check.outcome != AppendOutcome::Appended) {
        return Outcome(ReportAppend(targets, check, count));
    }
    if (folder == nullptr || !MayPrepareNewPair(targets.data, targets.names)) {
        return Outcome(AppendPacked(targets, packed));
    }
    auto pending = std::make_shared<PendingPair>();
    PrepareNewPair(folder, targets.data, targets.names, packed.pictures.data(),
                   packed.names.data(), count, true, *pending);
    const AppendResult& prepared = pending->result;
    if (prepared.outcome == AppendOutcome::Refused && prepared.refusal == AppendRefusal::None) {
        return Outcome(AppendPacked(targets, packed));
    }
    if (prepared.outcome != AppendOutcome::Appended) {
        return Outcome(ReportAppend(targets, prepared, count));
    }
    const auto place = [pending](bool dataSynced) { return PlaceNewPair(*pending, dataSynced); };
    const auto settle = [pending, targets, count](bool synced) {
        FinishNewPair(*pending, synced);
        return Outcome(ReportAppend(targets, pending->result, count));
    };
    if (LeaveSyncAndPlaceToRun(folder, place, settle)) return JobOutcome::Done;
    // Outside a run the library waits for storage itself, in the same order.
    place(DosSyncFolderFiles(folder) == 0);
    return settle(DosSyncFolderFiles(folder) == 0);
}
