// Writing many files into one folder at the cost of the files alone: the folder is opened
// and listed once, and every later name is matched against that listing, not by searching
// the folder again; each file goes in by the safe write beneath the folder's handle.
#include "cli/output_folder.h"

#include <algorithm>
#include <cstring>

#include "cli/command_messages.h"
#include "core/ascii_case.h"
#include "core/file_failure.h"
#include "core/path_rules.h"
#include "core/safe_write.h"
#include "platform/dos.h"

namespace {

// Opens the folder, creating it when asked and missing; problem says why it cannot, and
// stays empty when it is only missing.
DosFolder* OpenFolder(const std::string& path, bool create, std::string& problem) {
    DosFolder* folder = nullptr;
    const int opened = DosOpenFolder(path.c_str(), false, &folder);
    if (opened == 0) return folder;
    if (opened != kDosFolderMissing) {
        problem = std::string("cannot open the folder: ") + std::strerror(opened);
        return nullptr;
    }
    if (!create) return nullptr;
    const int made = DosOpenFolder(path.c_str(), true, &folder);
    if (made != 0) problem = std::string("cannot create the folder: ") + std::strerror(made);
    return folder;
}

void ListEntry(const char* stored, void* context) {
    OutputFolder& folder = *static_cast<OutputFolder*>(context);
    const std::string name = stored;
    // The exact spelling wins over another that differs only in case; else the first.
    const auto [known, added] = folder.entries.emplace(LowerAsciiText(name), name);
    if (!added && name < known->second) known->second = name;
    if (IsTemporaryName(name)) {
        folder.leftovers.emplace(LowerAsciiText(name.substr(0, name.size() - 4)), name);
    }
}

// Why the file call that just failed failed, in the words of the messages.
std::string FailureReason() {
    FileFailure failure;
    NoteFileFailure(failure);
    return FileFailureReason(failure);
}

void NoteFailure(OutputFile& file) {
    if (file.why.empty()) file.why = FailureReason();
}

std::string LeftoverKey(const std::string& name) {
    return LowerAsciiText(name.substr(0, PathBaseLength(name.c_str())));
}

// Temporary files that an earlier run left for name: those of a run that was killed go, those
// of a run still writing them (it holds their locks) stay, as do their entries.
void RemoveLeftovers(OutputFolder& folder, const std::string& name) {
    const auto [first, last] = folder.leftovers.equal_range(LeftoverKey(name));
    for (auto leftover = first; leftover != last;) {
        const int removed = DosRemoveLeftoverIn(folder.open, leftover->second.c_str());
        if (removed == kDosFileHeld) {
            ++leftover;
            continue;
        }
        if (removed == 0) folder.entries.erase(LowerAsciiText(leftover->second));
        leftover = folder.leftovers.erase(leftover);
    }
}

// Whether the listing has an entry of that name, in any letter case.
bool ListedName(const char* name, void* context) {
    const OutputFolder& folder = *static_cast<const OutputFolder*>(context);
    return folder.entries.count(LowerAsciiText(name)) != 0;
}

}  // namespace

bool OpenOutputFolder(const std::string& path, bool create, OutputFolder& folder,
                      std::string& problem) {
    problem.clear();
    folder.path = path;
    folder.open = OpenFolder(path, create, problem);
    if (folder.open == nullptr) return false;
    if (DosListFolderNames(folder.open, ListEntry, &folder) != 0) {
        problem = "cannot read the folder";
        CloseOutputFolder(folder);
        return false;
    }
    return true;
}

void CloseOutputFolder(OutputFolder& folder) {
    if (folder.open != nullptr) DosCloseFolder(folder.open);
    folder.open = nullptr;
    folder.entries.clear();
    folder.leftovers.clear();
}

bool OpenOutputPlace(const OutputPlace& place, bool create, OutputFolder& folder,
                     std::string& problem) {
    if (place.within == nullptr) return OpenOutputFolder(place.path, create, folder, problem);
    problem.clear();
    folder.path = place.path;
    const std::string stored = FindEntry(*place.within, place.name);
    const std::string name = stored.empty() ? place.name : stored;
    const int opened = DosOpenFolderIn(place.within->open, name.c_str(), create, &folder.open);
    if (opened == kDosNotAFolder) {
        problem = "is a link or a file, not a folder; nothing is written through it";
    } else if (opened != 0 && opened != kDosFolderMissing) {
        problem = std::string(create ? "cannot create the folder: " : "cannot open the folder: ") +
                  std::strerror(opened);
    }
    if (opened != 0) return false;
    if (DosListFolderNames(folder.open, ListEntry, &folder) != 0) {
        problem = "cannot read the folder";
        CloseOutputFolder(folder);
        return false;
    }
    return true;
}

bool MakeRunFolder(const std::string& folder, const std::string& outFolder, std::string& target) {
    target = outFolder.empty() ? folder : outFolder;
    OutputFolder made;
    std::string problem;
    if (!OpenOutputFolder(target, true, made, problem)) {
        ReportProblem(target, problem);
        return false;
    }
    CloseOutputFolder(made);
    return true;
}

std::string FindEntry(const OutputFolder& folder, const std::string& name) {
    const auto entry = folder.entries.find(LowerAsciiText(name));
    return entry == folder.entries.end() ? std::string() : entry->second;
}

std::vector<std::string> LeftoversOf(const OutputFolder& folder, const std::string& name) {
    std::vector<std::string> names;
    const auto [first, last] = folder.leftovers.equal_range(LeftoverKey(name));
    for (auto leftover = first; leftover != last; ++leftover) names.push_back(leftover->second);
    std::sort(names.begin(), names.end());
    return names;
}

bool ReadFolderFile(const OutputFolder& folder, const std::string& name, size_t limit,
                    std::string& text) {
    text.clear();
    DosStream* stream = StreamOpenIn(folder.open, name.c_str());
    if (stream == nullptr) return false;
    constexpr size_t kChunk = 64 * 1024;
    char chunk[kChunk];
    size_t got = 0;
    while (text.size() <= limit && (got = StreamRead(chunk, 1, kChunk, stream)) != 0) {
        text.append(chunk, got);
    }
    const bool whole = StreamAtEnd(stream) && text.size() <= limit;
    StreamClose(stream);
    return whole;
}

OutputResult BeginOutputFile(OutputFolder& folder, const std::string& name, bool replace,
                             OutputFile& file) {
    file = OutputFile{name};
    file.existing = FindEntry(folder, name);
    if (!file.existing.empty() && !replace) return OutputResult::Exists;
    if (!file.existing.empty() && !MayReplaceIn(folder.open, file.existing, nullptr)) {
        return OutputResult::NotReplaceable;
    }
    RemoveLeftovers(folder, name);
    file.stream = CreateSafeWriteIn(folder.open, name, !file.existing.empty(), ListedName, &folder,
                                    file.temporary);
    if (file.stream != nullptr) return OutputResult::Opened;
    NoteFailure(file);
    return OutputResult::NotCreated;
}

void AppendOutputFile(OutputFile& file, const void* bytes, size_t count) {
    if (file.failed || count == 0) return;
    file.failed = StreamWrite(bytes, count, 1, file.stream) != 1;
    if (file.failed) NoteFailure(file);
}

OutputResult FinishOutputFile(OutputFolder& folder, OutputFile& file, bool keep,
                              std::string& leftName) {
    leftName.clear();
    OutputResult failure = OutputResult::WriteFailed;
    bool written = keep && !file.failed;
    if (written && !file.existing.empty() &&
        !MayReplaceIn(folder.open, file.existing, file.stream)) {
        NoteFailure(file);
        written = false;
    }
    const int named = written ? PlaceSafeWriteIn(folder.open, file.stream, file.temporary,
                                                 file.name, file.existing)
                              : -1;
    if (written && named != 0) NoteFailure(file);
    // Another program gave an entry this name meanwhile: it stays, and this file goes.
    if (named == kDosNameTaken) failure = OutputResult::Exists;
    const bool closed = StreamClose(file.stream) == 0;
    if (!closed && keep) NoteFailure(file);
    written = closed && named == 0;
    file.stream = nullptr;
    if (written) return OutputResult::Written;
    // A temporary file that took its name before its close failed has no temporary name left.
    if (named == 0 || DropSafeWriteIn(folder.open, file.temporary)) return failure;
    leftName = file.temporary;
    return OutputResult::NotRemoved;
}

OutputResult WriteOutputFile(OutputFolder& folder, const std::string& name,
                             const std::vector<BYTE>& bytes, bool replace, OutputFile& file,
                             std::string& leftName) {
    leftName.clear();
    const OutputResult begun = BeginOutputFile(folder, name, replace, file);
    if (begun != OutputResult::Opened) return begun;
    AppendOutputFile(file, bytes.data(), bytes.size());
    return FinishOutputFile(folder, file, true, leftName);
}

bool RemoveOutputFile(OutputFolder& folder, const std::string& name) {
    RemoveLeftovers(folder, name);
    if (DosRemoveIn(folder.open, name.c_str()) != 0) return false;
    folder.entries.erase(LowerAsciiText(name));
    return true;
}

std::string SyncOutputFolder(const OutputFolder& folder) {
    return DosSyncFolderFiles(folder.open) == 0 ? std::string() : FailureReason();
}
