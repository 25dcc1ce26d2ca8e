// DOS-style file descriptors over host descriptors: open, read, write, seek, length, identity,
// locks and close of ordinary files, each open, read, write, seek, lock and close counted by
// the fault seam.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <map>

#include "platform/core/file_fault_check.h"
#include "platform/core/host_locks.h"
#include "platform/core/host_paths.h"
#include "platform/dos.h"

// Only descriptors opened here may be used: never the host's own 0, 1 and 2. Each keeps the
// offset its next read or write starts at, and moves data there in the same call (pread,
// pwrite), so that a reader that seeks to every record makes one call a record, not two.
static std::map<int, off_t>& OpenDescriptors() {
    static std::map<int, off_t> open;
    return open;
}

static bool IsOpen(int16_t descriptor) { return OpenDescriptors().count(descriptor) != 0; }

int16_t DosOpen(const char* path, int mode) {
    if (CountFileOp(FileOp::Open) != FaultOutcome::None) return -1;
    int flags = 0;
    if (mode == kDosReadOnly) {
        flags = O_RDONLY;
    } else if (mode == kDosReadWrite) {
        flags = O_RDWR;
    } else {
        return -1;
    }
    HostEntry entry;
    if (!ResolveHostEntry(path, LastComponent::MustExist, &entry) || !entry.ordinary) return -1;
    int descriptor = open(entry.path.c_str(), flags | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) return -1;
    struct stat info {};
    if (descriptor > INT16_MAX || fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(descriptor);
        return -1;
    }
    OpenDescriptors()[descriptor] = 0;
    return static_cast<int16_t>(descriptor);
}

// Moves up to count bytes with the host call, carrying on after interruptions and short
// transfers until everything moved, the end of the file or an error.
template <typename Transfer>
static int32_t MoveAll(uint32_t count, Transfer transfer) {
    size_t wanted = count > INT32_MAX ? INT32_MAX : count;
    size_t moved = 0;
    while (moved < wanted) {
        ssize_t step = transfer(moved, wanted - moved);
        if (step < 0 && errno == EINTR) continue;
        if (step < 0) return moved > 0 ? static_cast<int32_t>(moved) : -1;
        if (step == 0) break;
        moved += static_cast<size_t>(step);
    }
    return static_cast<int32_t>(moved);
}

int32_t DosRead(int16_t descriptor, void* buffer, uint32_t count) {
    FaultOutcome outcome = CountFileOp(FileOp::Read);
    if (outcome == FaultOutcome::Fail || !IsOpen(descriptor) || buffer == nullptr) return -1;
    auto* bytes = static_cast<char*>(buffer);
    off_t& place = OpenDescriptors()[descriptor];
    const int32_t moved = MoveAll(static_cast<uint32_t>(AllowedBytes(outcome, count)),
                                  [&](size_t done, size_t left) {
                                      return pread(descriptor, bytes + done, left, place + done);
                                  });
    if (moved > 0) place += moved;
    return moved;
}

int32_t DosWrite(int16_t descriptor, const void* buffer, uint32_t count) {
    FaultOutcome outcome = CountFileOp(FileOp::Write);
    if (outcome == FaultOutcome::Fail || !IsOpen(descriptor) || buffer == nullptr) return -1;
    const auto* bytes = static_cast<const char*>(buffer);
    off_t& place = OpenDescriptors()[descriptor];
    const int32_t moved = MoveAll(static_cast<uint32_t>(AllowedBytes(outcome, count)),
                                  [&](size_t done, size_t left) {
                                      return pwrite(descriptor, bytes + done, left, place + done);
                                  });
    if (moved > 0) place += moved;
    return moved;
}

// -1 for an origin that is none of kSeekSet, kSeekCur and kSeekEnd.
int HostOrigin(int origin) {
    switch (origin) {
        case kSeekSet:
            return SEEK_SET;
        case kSeekCur:
            return SEEK_CUR;
        case kSeekEnd:
            return SEEK_END;
        default:
            return -1;
    }
}

int32_t DosSeek(int16_t descriptor, int32_t offset, int origin) {
    if (CountFileOp(FileOp::Seek) != FaultOutcome::None || !IsOpen(descriptor)) return -1;
    int whence = HostOrigin(origin);
    if (whence < 0) return -1;
    off_t& place = OpenDescriptors()[descriptor];
    off_t base = whence == SEEK_SET ? 0 : place;
    struct stat info {};
    if (whence == SEEK_END) {
        if (fstat(descriptor, &info) != 0) return -1;
        base = info.st_size;
    }
    const off_t position = base + offset;
    if (position < 0 || position > INT32_MAX) return -1;
    place = position;
    return static_cast<int32_t>(position);
}

int32_t DosFileLength(int16_t descriptor) {
    struct stat info {};
    if (!IsOpen(descriptor) || fstat(descriptor, &info) != 0 || info.st_size > INT32_MAX) {
        return -1;
    }
    return static_cast<int32_t>(info.st_size);
}

bool DosIdentifyDescriptor(int16_t descriptor, DosFileIdentity* identity) {
    struct stat info {};
    if (identity == nullptr || !IsOpen(descriptor) || fstat(descriptor, &info) != 0) return false;
    *identity = IdentityOf(info);
    return true;
}

int DosLock(int16_t descriptor, int kind) {
    if (CountFileOp(FileOp::Lock) != FaultOutcome::None || !IsOpen(descriptor)) return -1;
    return LockHostDescriptor(descriptor, kind);
}

int16_t DosClose(int16_t descriptor) {
    // A close that fails still gives the descriptor up, as the host's does.
    bool failed = CountFileOp(FileOp::Close) != FaultOutcome::None;
    if (!IsOpen(descriptor)) return -1;
    OpenDescriptors().erase(descriptor);
    return close(descriptor) == 0 && !failed ? 0 : -1;
}
