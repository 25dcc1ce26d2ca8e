// A folder opened once for writing many new files into it: its names listed once, and each
// new file created, named, renamed and removed relative to the open folder.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/dos_folder_record.h"
#include "platform/core/dos_stream_record.h"
#include "platform/core/file_fault_check.h"
#include "platform/core/kept_replaced_files.h"
#include "platform/core/host_paths.h"
#include "platform/dos.h"

namespace {
constexpr mode_t kNewFolderPermissions = 0777;  // less the umask, as the host makes folders
constexpr mode_t kNewFilePermissions = 0666;
constexpr mode_t kPermissionBits = 07777;

// The folder path names, by the host rules; a bare "" is the current folder.
bool ResolveFolder(const char* path, std::string* hostPath) {
    if (path != nullptr && *path == '\0') {
        *hostPath = ".";
        return true;
    }
    return ResolveHostPath(path, LastComponent::MayBeMissing, hostPath);
}

int OpenHostFolder(const std::string& hostPath) {
    return open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// A name a new entry may take, or an entry these calls may act on: one component, not
// beginning with '.', so that nothing here reaches outside the folder.
bool IsNewName(const char* name) {
    return name != nullptr && *name != '\0' && *name != '.' &&
           std::string(name).find('/') == std::string::npos;
}

// One try at an exclusive open-file-description lock on the whole file, never waiting: the
// lock a run holds on each temporary file it makes, for as long as it writes it. False only
// when another open holds a lock on it; a file system without such locks cannot tell a
// run's file from a leftover, and goes on as before there were locks.
bool TryExclusiveLock(int descriptor) {
    struct flock request {};
    request.l_type = F_WRLCK;
    request.l_whence = SEEK_SET;
    return fcntl(descriptor, F_OFD_SETLK, &request) == 0 || (errno != EAGAIN && errno != EACCES);
}

// Whether name in folder is still the file open on descriptor.
bool NamesOpenFile(int folder, const char* name, int descriptor) {
    struct stat named {};
    struct stat open {};
    return fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           fstat(descriptor, &open) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}

DosFolder* WrapFolder(int descriptor, const std::string& hostPath) {
    return new DosFolder{descriptor, hostPath};
}
}  // namespace

int DosOpenFolder(const char* path, bool create, DosFolder** folder) {
    if (folder == nullptr) return EINVAL;
    *folder = nullptr;
    if (CountFileOp(FileOp::Open) != FaultOutcome::None) return EIO;
    std::string hostPath;
    if (!ResolveFolder(path, &hostPath)) return create ? ENOENT : kDosFolderMissing;
    int descriptor = OpenHostFolder(hostPath);
    if (descriptor < 0 && errno == ENOENT) {
        if (!create) return kDosFolderMissing;
        if (mkdir(hostPath.c_str(), kNewFolderPermissions) != 0 && errno != EEXIST) return errno;
        descriptor = OpenHostFolder(hostPath);
    }
    if (descriptor < 0) return errno;
    *folder = WrapFolder(descriptor, hostPath);
    return 0;
}

int DosOpenFolderIn(DosFolder* parent, const char* name, bool create, DosFolder** folder) {
    if (folder == nullptr) return EINVAL;
    *folder = nullptr;
    if (CountFileOp(FileOp::Open) != FaultOutcome::None) return EIO;
    if (parent == nullptr || !IsNewName(name)) return EINVAL;
    // A caller asks to create a folder it has found missing: made first, it is opened once.
    bool made = false;
    if (create) {
        made = mkdirat(parent->descriptor, name, kNewFolderPermissions) == 0;
        if (!made && errno != EEXIST) return errno;
    }
    const int descriptor =
        openat(parent->descriptor, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0 && errno == ENOENT && !create) return kDosFolderMissing;
    if (descriptor >= 0) {
        *folder = WrapFolder(descriptor, parent->hostPath + "/" + name);
        (*folder)->made = made;
        // Reached without following a link, it is its own entry in the parent's real folder.
        const std::string& real = parent->realPath;
        if (!real.empty()) (*folder)->realPath = real + (real.back() == '/' ? "" : "/") + name;
        return 0;
    }
    // O_NOFOLLOW refuses a link with ELOOP, O_DIRECTORY a file with ENOTDIR.
    return errno == ELOOP || errno == ENOTDIR ? kDosNotAFolder : errno;
}

int DosCloseFolder(DosFolder* folder) {
    const bool failed = CountFileOp(FileOp::Close) != FaultOutcome::None;
    if (folder == nullptr) return -1;
    const bool closed = close(folder->descriptor) == 0;
    delete folder;
    return closed && !failed ? 0 : -1;
}

// The folder's entries, read through a descriptor of its own so that the folder's stays
// where it was; false when they cannot be read.
static bool ReadFolderNames(const DosFolder& folder, std::vector<std::string>& names) {
    const int listing = dup(folder.descriptor);
    DIR* entries = listing < 0 ? nullptr : fdopendir(listing);
    if (entries == nullptr) {
        if (listing >= 0) close(listing);
        return false;
    }
    rewinddir(entries);
    while (const dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(entries);
    return true;
}

int DosListFolderNames(DosFolder* folder, DosListName each, void* context) {
    if (folder == nullptr || each == nullptr) return -1;
    // A folder made by this opening had no entries then, and so its first listing has none:
    // what another program puts there meanwhile still refuses a new file its name, as it
    // does after any listing.
    std::vector<std::string> names;
    if (!folder->made && !ReadFolderNames(*folder, names)) return -1;
    folder->made = false;
    // Paths into the folder then match letter case against this listing: a run that makes
    // many files here would otherwise read the whole folder again for each new name.
    RememberListing(folder->hostPath, names);
    if (folder->hostPath == ".") RememberListing("", names);
    // Paths that reach the folder through its real path (a link's target, resolved) too;
    // the host walks the path for it once a folder.
    if (folder->realPath.empty()) {
        if (char* real = realpath(folder->hostPath.c_str(), nullptr)) {
            folder->realPath = real;
            std::free(real);
        }
    }
    if (!folder->realPath.empty()) RememberListing(folder->realPath, names);
    for (const std::string& name : names) each(name.c_str(), context);
    return 0;
}

DosStream* StreamCreateUnnamedIn(DosFolder* folder) {
    if (CountFileOp(FileOp::Open) != FaultOutcome::None || folder == nullptr) return nullptr;
    if (NoUnnamedFiles() || !HostReachesOpenFiles()) return nullptr;
    const int descriptor =
        openat(folder->descriptor, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFilePermissions);
    return descriptor < 0 ? nullptr : WrapDescriptor(descriptor, "wb", true);
}

DosStream* StreamCreateIn(DosFolder* folder, const char* name) {
    if (CountFileOp(FileOp::Open) != FaultOutcome::None || folder == nullptr || !IsNewName(name)) {
        return nullptr;
    }
    const int descriptor = openat(folder->descriptor, name,
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                                  kNewFilePermissions);
    if (descriptor < 0) return nullptr;
    // A cleanup that took the lock between the create and this removed the name: that
    // file is no longer this one's to name.
    if (!TryExclusiveLock(descriptor) || !NamesOpenFile(folder->descriptor, name, descriptor)) {
        close(descriptor);
        return nullptr;
    }
    return WrapDescriptor(descriptor, "wb", true);
}

DosStream* StreamOpenIn(DosFolder* folder, const char* name) {
    if (CountFileOp(FileOp::Open) != FaultOutcome::None || folder == nullptr || !IsNewName(name)) {
        return nullptr;
    }
    const int descriptor =
        openat(folder->descriptor, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return nullptr;
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(descriptor);
        return nullptr;
    }
    return WrapDescriptor(descriptor, "rb", false);
}

int DosRemoveLeftoverIn(DosFolder* folder, const char* name, DosLeftoverCheck isLeftover) {
    if (CountFileOp(FileOp::Remove) != FaultOutcome::None) return -1;
    if (!DosIsOrdinaryFileIn(folder, name)) return -1;
    const int access = isLeftover == nullptr ? O_WRONLY : O_RDWR;
    const int descriptor =
        openat(folder->descriptor, name, access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return -1;
    // Held: the run that made it is still writing it. Once this lock is had no run can take
    // the name again until it is gone, as new files are only made where no entry stands.
    if (!TryExclusiveLock(descriptor)) {
        close(descriptor);
        return kDosFileHeld;
    }
    // The stream owns the descriptor, and with it the lock, until the name is gone.
    DosStream* stream = isLeftover == nullptr ? nullptr : WrapDescriptor(descriptor, "rb+", false);
    if (isLeftover != nullptr && (stream == nullptr || !isLeftover(stream))) {
        if (stream != nullptr) StreamClose(stream);
        return -1;
    }
    const bool removed = NamesOpenFile(folder->descriptor, name, descriptor) &&
                         unlinkat(folder->descriptor, name, 0) == 0;
    if (stream != nullptr) {
        StreamClose(stream);
    } else {
        close(descriptor);
    }
    return removed ? 0 : -1;
}

int StreamNameIn(DosStream* stream, DosFolder* folder, const char* name) {
    if (CountFileOp(FileOp::Rename) != FaultOutcome::None) return -1;
    if (stream == nullptr || folder == nullptr || !IsNewName(name)) return -1;
    if (stream->file != nullptr && std::fflush(stream->file) != 0) return -1;
    const int descriptor = stream->descriptor;
    if (linkat(descriptor, "", folder->descriptor, name, AT_EMPTY_PATH) == 0) return 0;
    if (errno == EEXIST) return kDosNameTaken;
    // Without the right to link by descriptor, the host reaches the open file by path.
    const std::string open = "/proc/self/fd/" + std::to_string(descriptor);
    if (linkat(AT_FDCWD, open.c_str(), folder->descriptor, name, AT_SYMLINK_FOLLOW) == 0) return 0;
    return errno == EEXIST ? kDosNameTaken : -1;
}

int DosRenameIn(DosFolder* folder, const char* oldName, const char* newName) {
    if (CountFileOp(FileOp::Rename) != FaultOutcome::None) return -1;
    if (folder == nullptr || oldName == nullptr || !IsNewName(newName)) return -1;
    const int at = folder->descriptor;
    if (renameat2(at, oldName, at, newName, RENAME_NOREPLACE) == 0) return 0;
    if (errno == EEXIST) return kDosNameTaken;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
    // Where the file system cannot refuse a replacement itself, a hard link does.
    if (linkat(at, oldName, at, newName, 0) != 0) return errno == EEXIST ? kDosNameTaken : -1;
    if (unlinkat(at, oldName, 0) == 0) return 0;
    unlinkat(at, newName, 0);
    return -1;
}

bool DosIsOrdinaryFileIn(DosFolder* folder, const char* name) {
    struct stat info {};
    return folder != nullptr && IsNewName(name) &&
           fstatat(folder->descriptor, name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(info.st_mode);
}

bool DosMayWriteFileIn(DosFolder* folder, const char* name) {
    return DosIsOrdinaryFileIn(folder, name) &&
           faccessat(folder->descriptor, name, W_OK, AT_EACCESS) == 0;
}

int DosReplaceFileIn(DosFolder* folder, const char* newName, const char* existingName) {
    if (CountFileOp(FileOp::Replace) != FaultOutcome::None) return -1;
    if (!DosIsOrdinaryFileIn(folder, newName) ||
        (!DosIsOrdinaryFileIn(folder, existingName) && !IsNewName(existingName))) {
        return -1;
    }
    KeepReplacedFile(folder->descriptor, existingName);
    return renameat(folder->descriptor, newName, folder->descriptor, existingName) == 0 ? 0 : -1;
}

int DosRemoveIn(DosFolder* folder, const char* name) {
    if (CountFileOp(FileOp::Remove) != FaultOutcome::None) return -1;
    if (!DosIsOrdinaryFileIn(folder, name)) return -1;
    return unlinkat(folder->descriptor, name, 0) == 0 ? 0 : -1;
}

int StreamCopyModeIn(DosStream* stream, DosFolder* folder, const char* modelName) {
    if (CountFileOp(FileOp::Mode) != FaultOutcome::None || stream == nullptr) return -1;
    struct stat model {};
    if (!DosIsOrdinaryFileIn(folder, modelName) ||
        fstatat(folder->descriptor, modelName, &model, AT_SYMLINK_NOFOLLOW) != 0) {
        return -1;
    }
    return fchmod(stream->descriptor, model.st_mode & kPermissionBits) == 0 ? 0 : -1;
}

int DosSyncFolderFiles(DosFolder* folder) {
    if (CountFileOp(FileOp::Sync) != FaultOutcome::None || folder == nullptr) return -1;
    // One syncfs puts every file written into the folder on storage at once, and the
    // folder's own sync its entries (a file system without one of its own says EINVAL).
    if (syncfs(folder->descriptor) != 0) return -1;
    if (CountFileOp(FileOp::Sync) != FaultOutcome::None) return -1;
    return fsync(folder->descriptor) == 0 || errno == EINVAL ? 0 : -1;
}
