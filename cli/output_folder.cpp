// Writing many files into one folder at the cost of the files alone: the folder is opened
// and listed once, and every later name is matched against that listing, not by searching
// the folder again; each file goes in under a temporary name and is renamed into place.
#include "cli/output_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "library/path_rules.h"
#include "platform/dos.h"

namespace {

constexpr int kTemporaryNames = 100;  // name.$00 to name.$99, as the file services make them

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The path for the host's own calls: every separator the program accepts becomes '/'.
std::string HostSpelling(const std::string& path) {
    std::string host = path;
    for (char& c : host) {
        if (IsPathSeparator(c)) c = '/';
    }
    return host.empty() ? "." : host;
}

// An existing folder whose last component differs from path's only in letter case.
std::string FolderInOtherCase(const std::string& path) {
    DosFindData found{};
    constexpr uint8_t kAnyEntry = kDosAttrHidden | kDosAttrSystem | kDosAttrDirectory;
    if (DosFindFirst(path.c_str(), kAnyEntry, &found) != 0 ||
        (found.attributes & kDosAttrDirectory) == 0) {
        return {};
    }
    std::string host = HostSpelling(path);
    const size_t slash = host.find_last_of('/');
    return (slash == std::string::npos ? std::string() : host.substr(0, slash + 1)) + found.name;
}

int OpenFolder(const std::string& path, bool create, std::string& problem) {
    const std::string host = HostSpelling(path);
    int descriptor = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0 || errno != ENOENT) {
        if (descriptor < 0)
            problem = std::string("cannot open the folder: ") + std::strerror(errno);
        return descriptor;
    }
    const std::string other = FolderInOtherCase(path);
    if (!other.empty()) {
        descriptor = open(other.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else if (!create) {
        return -1;
    } else if (mkdir(host.c_str(), 0777) == 0 || errno == EEXIST) {
        descriptor = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (descriptor < 0) problem = std::string("cannot create the folder: ") + std::strerror(errno);
    return descriptor;
}

// NAME.$00 to NAME.$99, the names the file services and this folder give temporary files.
bool IsTemporaryName(const std::string& name) {
    const size_t n = name.size();
    return n > 4 && name[n - 4] == '.' && name[n - 3] == '$' && std::isdigit(name[n - 2]) != 0 &&
           std::isdigit(name[n - 1]) != 0;
}

bool ListFolder(OutputFolder& folder) {
    const int listing = dup(folder.descriptor);
    DIR* entries = listing < 0 ? nullptr : fdopendir(listing);
    if (entries == nullptr) {
        if (listing >= 0) close(listing);
        return false;
    }
    while (const dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        // The exact spelling wins over another that differs only in case; else the first.
        const auto [known, added] = folder.entries.emplace(LowerAscii(name), name);
        if (!added && name < known->second) known->second = name;
        if (IsTemporaryName(name)) {
            folder.leftovers.emplace(LowerAscii(name.substr(0, name.size() - 4)), name);
        }
    }
    closedir(entries);
    return true;
}

std::string TemporaryName(const std::string& name, int number) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, ".$%02d", number);
    return name.substr(0, PathBaseLength(name.c_str())) + suffix;
}

// Temporary files an earlier run was killed before renaming: they are this program's own.
void RemoveLeftovers(OutputFolder& folder, const std::string& name) {
    const auto [first, last] =
        folder.leftovers.equal_range(LowerAscii(name.substr(0, PathBaseLength(name.c_str()))));
    for (auto leftover = first; leftover != last; ++leftover) {
        if (unlinkat(folder.descriptor, leftover->second.c_str(), 0) == 0) {
            folder.entries.erase(LowerAscii(leftover->second));
        }
    }
    folder.leftovers.erase(first, last);
}

// A new file without a name, which a kill leaves nothing of; a file system that cannot make
// one gets a temporary name instead.
int CreateNameless(const OutputFolder& folder) {
    return openat(folder.descriptor, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

int CreateTemporary(OutputFolder& folder, const std::string& name, std::string& created) {
    for (int number = 0; number < kTemporaryNames; ++number) {
        created = TemporaryName(name, number);
        if (folder.entries.count(LowerAscii(created)) != 0) continue;
        const int descriptor = openat(folder.descriptor, created.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    return -1;
}

// Gives the nameless file open on descriptor its name; never replaces an entry.
bool LinkNameless(const OutputFolder& folder, int descriptor, const char* name) {
    if (linkat(descriptor, "", folder.descriptor, name, AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) return false;
    const std::string open = "/proc/self/fd/" + std::to_string(descriptor);
    return linkat(AT_FDCWD, open.c_str(), folder.descriptor, name, AT_SYMLINK_FOLLOW) == 0;
}

bool WriteAll(int descriptor, const BYTE* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        const ssize_t step = write(descriptor, bytes + done, count - done);
        if (step < 0 && errno == EINTR) continue;
        if (step <= 0) return false;
        done += static_cast<size_t>(step);
    }
    return true;
}

// A rename that never replaces: where the file system cannot refuse a replacement itself,
// a hard link and the removal of the temporary name do the same.
bool RenameWithoutReplacing(int folder, const char* from, const char* to) {
    if (renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    return linkat(folder, from, folder, to, 0) == 0 && unlinkat(folder, from, 0) == 0;
}

// An existing entry may be replaced only when it is an ordinary file the user may write;
// the new file then takes its permission bits.
bool MayReplace(const OutputFolder& folder, const std::string& existing, int newFile) {
    struct stat info {};
    if (fstatat(folder.descriptor, existing.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode) || existing[0] == '.' ||
        faccessat(folder.descriptor, existing.c_str(), W_OK, AT_EACCESS) != 0) {
        return false;
    }
    return newFile < 0 || fchmod(newFile, info.st_mode & 07777) == 0;
}

}  // namespace

bool OpenOutputFolder(const std::string& path, bool create, OutputFolder& folder,
                      std::string& problem) {
    problem.clear();
    folder.path = path;
    folder.descriptor = OpenFolder(path, create, problem);
    if (folder.descriptor < 0) return false;
    if (!ListFolder(folder)) {
        problem = "cannot read the folder";
        CloseOutputFolder(folder);
        return false;
    }
    return true;
}

void CloseOutputFolder(OutputFolder& folder) {
    if (folder.descriptor >= 0) close(folder.descriptor);
    folder.descriptor = -1;
    folder.entries.clear();
}

std::string FindEntry(const OutputFolder& folder, const std::string& name) {
    const auto entry = folder.entries.find(LowerAscii(name));
    return entry == folder.entries.end() ? std::string() : entry->second;
}

OutputResult BeginOutputFile(OutputFolder& folder, const std::string& name, bool replace,
                             OutputFile& file) {
    file = OutputFile{name};
    file.existing = FindEntry(folder, name);
    if (!file.existing.empty() && !replace) return OutputResult::Exists;
    if (!file.existing.empty() && !MayReplace(folder, file.existing, -1)) {
        return OutputResult::NotReplaceable;
    }
    RemoveLeftovers(folder, name);
    // A replacement needs a name to be renamed over the entry it replaces.
    if (file.existing.empty()) file.descriptor = CreateNameless(folder);
    if (file.descriptor < 0) file.descriptor = CreateTemporary(folder, name, file.temporary);
    return file.descriptor < 0 ? OutputResult::NotCreated : OutputResult::Written;
}

void AppendOutputFile(OutputFile& file, const void* bytes, size_t count) {
    file.failed = file.failed || !WriteAll(file.descriptor, static_cast<const BYTE*>(bytes), count);
}

// Puts the finished file in place: a nameless one is linked, a temporary one renamed.
bool NameFinishedFile(const OutputFolder& folder, const OutputFile& file) {
    if (file.temporary.empty()) return LinkNameless(folder, file.descriptor, file.name.c_str());
    if (file.existing.empty()) {
        return RenameWithoutReplacing(folder.descriptor, file.temporary.c_str(), file.name.c_str());
    }
    return renameat(folder.descriptor, file.temporary.c_str(), folder.descriptor,
                    file.existing.c_str()) == 0;
}

OutputResult FinishOutputFile(OutputFolder& folder, OutputFile& file, bool keep,
                              std::string& leftName) {
    leftName.clear();
    OutputResult failure = OutputResult::WriteFailed;
    bool written = keep && !file.failed &&
                   (file.existing.empty() || MayReplace(folder, file.existing, file.descriptor));
    if (written && !NameFinishedFile(folder, file)) {
        written = false;
        // Another program gave an entry this name meanwhile: it stays, and this file goes.
        if (errno == EEXIST) failure = OutputResult::Exists;
    }
    written = close(file.descriptor) == 0 && written;
    file.descriptor = -1;
    if (written) return OutputResult::Written;
    if (file.temporary.empty()) return failure;
    if (unlinkat(folder.descriptor, file.temporary.c_str(), 0) == 0) return failure;
    leftName = file.temporary;
    return OutputResult::NotRemoved;
}

OutputResult WriteOutputFile(OutputFolder& folder, const std::string& name,
                             const std::vector<BYTE>& bytes, bool replace, std::string& leftName) {
    leftName.clear();
    OutputFile file;
    const OutputResult begun = BeginOutputFile(folder, name, replace, file);
    if (begun != OutputResult::Written) return begun;
    AppendOutputFile(file, bytes.data(), bytes.size());
    return FinishOutputFile(folder, file, true, leftName);
}

bool SyncOutputFolder(const OutputFolder& folder) {
    return syncfs(folder.descriptor) == 0 && fsync(folder.descriptor) == 0;
}
