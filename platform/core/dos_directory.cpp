// Directory operations on ordinary files: rename that never replaces, the one replace that
// does, remove, find-first with DOS attributes, a folder's listing, the right to change a
// folder and syncing it.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/file_fault_check.h"
#include "platform/core/host_paths.h"
#include "platform/core/kept_replaced_files.h"
#include "platform/dos.h"

// Where the file system cannot rename without replacing, a hard link does the same
// (it fails when the new name exists), and the old name is removed afterwards.
static bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    if (link(from.c_str(), to.c_str()) != 0) return false;
    if (unlink(from.c_str()) != 0) {
        unlink(to.c_str());
        return false;
    }
    return true;
}

int DosRename(const char* oldPath, const char* newPath) {
    if (CountFileOp(FileOp::Rename) != FaultOutcome::None) return -1;
    HostEntry from;
    HostEntry to;
    if (!ResolveHostEntry(oldPath, LastComponent::MustExist, &from) || !from.ordinary ||
        !ResolveHostEntry(newPath, LastComponent::MayBeMissing, &to) || to.exists) {
        return -1;
    }
    return RenameWithoutReplacing(from.path, to.path) ? 0 : -1;
}

int DosReplaceFile(const char* newPath, const char* existingPath) {
    if (CountFileOp(FileOp::Replace) != FaultOutcome::None) return -1;
    HostEntry from;
    HostEntry to;
    if (!ResolveHostEntry(newPath, LastComponent::MustExist, &from) || !from.ordinary ||
        !ResolveHostEntry(existingPath, LastComponent::MayBeMissing, &to)) {
        return -1;
    }
    // Only an ordinary file is replaced; a missing target gets an ordinary name.
    if (to.exists ? !to.ordinary : StoredName(to.path)[0] == '.') return -1;
    if (to.exists) KeepReplacedFile(AT_FDCWD, to.path.c_str());
    return rename(from.path.c_str(), to.path.c_str()) == 0 ? 0 : -1;
}

int DosRemove(const char* path) {
    if (CountFileOp(FileOp::Remove) != FaultOutcome::None) return -1;
    HostEntry entry;
    if (!ResolveHostEntry(path, LastComponent::MustExist, &entry) || !entry.ordinary) return -1;
    return unlink(entry.path.c_str()) == 0 ? 0 : -1;
}

static uint8_t AttributesOf(const std::string& hostPath, const struct stat& info) {
    uint8_t attributes = 0;
    if (S_ISDIR(info.st_mode)) {
        attributes |= kDosAttrDirectory;
    } else if (!S_ISREG(info.st_mode)) {
        attributes |= kDosAttrSystem;
    }
    if (StoredName(hostPath)[0] == '.') attributes |= kDosAttrHidden;
    // The mode bits as well as access(): the superuser may write to anything.
    bool writable = access(hostPath.c_str(), W_OK) == 0 && (info.st_mode & 0222) != 0;
    if (!writable) attributes |= kDosAttrReadOnly;
    return attributes;
}

static void DescribeEntry(const std::string& hostPath, const struct stat& info,
                          uint8_t attributes, DosFindData* found) {
    const std::string name = StoredName(hostPath);
    found->attributes = attributes;
    found->size = S_ISREG(info.st_mode) && info.st_size <= UINT32_MAX
                      ? static_cast<uint32_t>(info.st_size)
                      : 0;
    size_t length = std::min(name.size(), kDosNameCapacity - 1);
    std::memcpy(found->name, name.data(), length);
    found->name[length] = '\0';
}

int DosFindFirst(const char* path, uint8_t attributeMask, DosFindData* found) {
    HostEntry entry;
    if (found == nullptr || !ResolveHostEntry(path, LastComponent::MustExist, &entry) ||
        !entry.reached) {
        return -1;
    }
    // As in DOS: hidden, system and directory entries match only when the mask asks for them.
    constexpr uint8_t kSpecial = kDosAttrHidden | kDosAttrSystem | kDosAttrDirectory;
    const uint8_t attributes = AttributesOf(entry.path, entry.info);
    if ((attributes & kSpecial & ~attributeMask) != 0) return -1;
    DescribeEntry(entry.path, entry.info, attributes, found);
    return 0;
}

bool DosIsOrdinaryFile(const char* path) {
    DosFindData found{};
    return DosFindFirst(path, 0, &found) == 0;
}

int DosListFolder(const char* folder, DosListEach each, void* context) {
    std::string hostFolder;
    if (each == nullptr || !ResolveHostPath(folder, LastComponent::MustExist, &hostFolder)) {
        return -1;
    }
    DIR* listing = opendir(hostFolder.c_str());
    if (listing == nullptr) return -1;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(listing);
    std::sort(names.begin(), names.end());
    RememberListing(hostFolder, names);
    // A bare name is matched in the current folder under the key "".
    if (hostFolder == ".") RememberListing("", names);
    // Paths that reach the folder through its real path (a link's target, resolved) too.
    if (char* real = realpath(hostFolder.c_str(), nullptr)) {
        RememberListing(real, names);
        std::free(real);
    }
    for (const std::string& name : names) {
        const std::string hostPath = hostFolder + (hostFolder.back() == '/' ? "" : "/") + name;
        struct stat info {};
        if (stat(hostPath.c_str(), &info) != 0) continue;  // a dangling link, or gone since
        DosFindData found{};
        DescribeEntry(hostPath, info, AttributesOf(hostPath, info), &found);
        each(found, context);
    }
    return 0;
}

bool DosMayChangeFolder(const char* path) {
    std::string hostPath;
    if (!ResolveHostPath(path, LastComponent::MayBeMissing, &hostPath)) return false;
    const std::string folder = FolderOf(hostPath);
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 ||
        faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return false;
    }
    // In a sticky folder only the owners of an entry or of the folder may rename or remove it.
    struct stat entry {};
    const uid_t user = geteuid();
    if ((info.st_mode & S_ISVTX) == 0 || user == 0 || user == info.st_uid ||
        lstat(hostPath.c_str(), &entry) != 0) {
        return true;
    }
    return entry.st_uid == user;
}

int DosSyncFolder(const char* path) {
    if (CountFileOp(FileOp::Sync) != FaultOutcome::None) return -1;
    std::string hostPath;
    if (!ResolveHostPath(path, LastComponent::MayBeMissing, &hostPath)) return -1;
    int folder = open(FolderOf(hostPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return -1;
    // A file system that keeps no folder on storage of its own says EINVAL: nothing to wait for.
    bool synced = fsync(folder) == 0 || errno == EINVAL;
    bool closed = close(folder) == 0;
    return synced && closed ? 0 : -1;
}
