// Advisory whole-file locks on open files: open-file-description locks, so that two opens
// of one file conflict even within one process, and a lock ends with its descriptor.
#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/core/host_locks.h"
#include "platform/dos.h"

namespace {
// Short enough that a lock given up is taken at once, long enough not to spin.
constexpr auto kLockRetryInterval = std::chrono::milliseconds(10);

// One try; true when had, and *busy tells a lock held elsewhere from a lock refused.
bool TryLock(int hostDescriptor, short type, bool* busy) {
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = 0;
    request.l_len = 0;  // the whole file, however long it grows
    request.l_pid = 0;  // required of open-file-description locks
    if (fcntl(hostDescriptor, F_OFD_SETLK, &request) == 0) return true;
    *busy = errno == EAGAIN || errno == EACCES || errno == EINTR;
    return false;
}
}  // namespace

int LockHostDescriptor(int hostDescriptor, int kind) {
    if (kind != kDosLockShared && kind != kDosLockExclusive) return -1;
    const short type = kind == kDosLockExclusive ? F_WRLCK : F_RDLCK;
    const auto giveUp = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(kDosLockWaitMilliseconds);
    for (;;) {
        bool busy = false;
        if (TryLock(hostDescriptor, type, &busy)) return 0;
        if (!busy || std::chrono::steady_clock::now() >= giveUp) return -1;
        std::this_thread::sleep_for(kLockRetryInterval);
    }
}

int TryLockHostDescriptor(int hostDescriptor, int kind) {
    if (kind != kDosLockShared && kind != kDosLockExclusive) return -1;
    bool busy = false;
    if (TryLock(hostDescriptor, kind == kDosLockExclusive ? F_WRLCK : F_RDLCK, &busy)) return 0;
    return busy ? kHostLockBusy : -1;
}
