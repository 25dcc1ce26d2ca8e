// Services on a whole ordinary file named by its path: its length, cutting it back, its
// identity, whether two paths name the same file, where its links lead and whether this user
// may write it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/core/file_fault_check.h"
#include "platform/core/host_paths.h"
#include "platform/dos.h"

int DosTruncate(const char* path, int32_t length) {
    if (CountFileOp(FileOp::Truncate) != FaultOutcome::None || length < 0) return -1;
    HostEntry entry;
    if (!ResolveHostEntry(path, LastComponent::MustExist, &entry) || !entry.ordinary) return -1;
    int descriptor = open(entry.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return -1;
    // The length is checked on the file that is cut, never on what the path named earlier.
    struct stat info {};
    bool cut = fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && length <= info.st_size &&
               ftruncate(descriptor, length) == 0;
    bool closed = close(descriptor) == 0;
    return cut && closed ? 0 : -1;
}

// The host's record of the ordinary file a path names; false when there is none.
static bool OrdinaryFileInfo(const char* path, struct stat* info) {
    HostEntry entry;
    if (!ResolveHostEntry(path, LastComponent::MustExist, &entry) || !entry.ordinary) return false;
    *info = entry.info;
    return true;
}

int32_t DosFileLengthByPath(const char* path) {
    struct stat info {};
    if (!OrdinaryFileInfo(path, &info) || info.st_size > INT32_MAX) return -1;
    return static_cast<int32_t>(info.st_size);
}

bool DosSameFile(const char* a, const char* b) {
    struct stat first {};
    struct stat second {};
    return OrdinaryFileInfo(a, &first) && OrdinaryFileInfo(b, &second) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool DosIdentifyFile(const char* path, DosFileIdentity* identity) {
    struct stat info {};
    if (identity == nullptr || !OrdinaryFileInfo(path, &info)) return false;
    *identity = IdentityOf(info);
    return true;
}

bool DosResolveLinks(const char* path, char* resolved, size_t capacity) {
    std::string hostPath;
    if (resolved == nullptr || !ResolveHostPath(path, LastComponent::MustExist, &hostPath)) {
        return false;
    }
    // The host follows every link, in the folders on the way as well as the last one.
    char* real = realpath(hostPath.c_str(), nullptr);
    if (real == nullptr) return false;
    const std::string target = real;
    std::free(real);
    if (!IsOrdinaryFile(target) || target.size() >= capacity) return false;
    std::memcpy(resolved, target.c_str(), target.size() + 1);
    return true;
}

bool DosLinkDestination(const char* path, char* destination, size_t capacity) {
    std::string hostPath;
    if (destination == nullptr || !ResolveHostPath(path, LastComponent::MustExist, &hostPath)) {
        return false;
    }
    // The last component's links are followed one at a time, so that one leading to nothing
    // still tells where it leads; the host follows those of the folders on the way.
    constexpr int kMostLinks = 40;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat info {};
        if (lstat(hostPath.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        char target[PATH_MAX];
        const ssize_t length = readlink(hostPath.c_str(), target, sizeof target - 1);
        if (length <= 0) return false;
        target[length] = '\0';
        hostPath = target[0] == '/' ? std::string(target) : FolderOf(hostPath) + "/" + target;
    }
    char* folder = realpath(FolderOf(hostPath).c_str(), nullptr);
    if (folder == nullptr) return false;
    const std::string found = std::string(folder) + "/" + StoredName(hostPath);
    std::free(folder);
    if (found.size() >= capacity) return false;
    std::memcpy(destination, found.c_str(), found.size() + 1);
    return true;
}

bool DosMayWriteFile(const char* path) {
    HostEntry entry;
    return ResolveHostEntry(path, LastComponent::MustExist, &entry) && entry.ordinary &&
           faccessat(AT_FDCWD, entry.path.c_str(), W_OK, AT_EACCESS) == 0;
}
