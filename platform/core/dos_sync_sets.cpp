// Syncs that many folders owe, made together: the file systems they lie on synced once each,
// then every folder's own entries, so that many libraries written wait for storage once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <vector>

#include "platform/core/dos_folder_record.h"
#include "platform/core/file_fault_check.h"
#include "platform/dos.h"

struct DosSyncSet {
    struct Owed {
        int descriptor;
        dev_t device;
    };
    std::vector<Owed> folders;
};

DosSyncSet* DosNewSyncSet() { return new DosSyncSet; }

int DosOweFolderSync(DosSyncSet* set, DosFolder* folder) {
    if (set == nullptr || folder == nullptr) return -1;
    const int descriptor = fcntl(folder->descriptor, F_DUPFD_CLOEXEC, 0);
    struct stat info {};
    if (descriptor < 0 || fstat(descriptor, &info) != 0) {
        if (descriptor >= 0) close(descriptor);
        return -1;
    }
    set->folders.push_back({descriptor, info.st_dev});
    return 0;
}

size_t DosOwedFolderSyncs(const DosSyncSet* set) {
    return set == nullptr ? 0 : set->folders.size();
}

namespace {
// The reason a file system's sync failed (its errno), or 0 when it succeeded.
using FileSystemFailures = std::map<dev_t, int>;

FileSystemFailures SyncFileSystems(const std::vector<DosSyncSet::Owed>& folders) {
    FileSystemFailures failures;
    for (const DosSyncSet::Owed& owed : folders) {
        if (failures.count(owed.device) != 0) continue;
        const bool synced =
            CountFileOp(FileOp::Sync) == FaultOutcome::None && syncfs(owed.descriptor) == 0;
        failures[owed.device] = synced ? 0 : (errno != 0 ? errno : EIO);
    }
    return failures;
}
}  // namespace

void DosSyncOwed(DosSyncSet* set, DosSyncedEach each, void* context) {
    if (set == nullptr) return;
    const FileSystemFailures failures = SyncFileSystems(set->folders);
    for (size_t i = 0; i < set->folders.size(); ++i) {
        const DosSyncSet::Owed& owed = set->folders[i];
        int result = -1;
        if (failures.at(owed.device) != 0) {
            errno = failures.at(owed.device);
        } else if (CountFileOp(FileOp::Sync) == FaultOutcome::None) {
            // A file system that keeps no folder on storage of its own says EINVAL.
            result = fsync(owed.descriptor) == 0 || errno == EINVAL ? 0 : -1;
        }
        const int reason = errno;
        close(owed.descriptor);
        errno = reason;
        if (each != nullptr) each(i, result, context);
    }
    set->folders.clear();
}

void DosFreeSyncSet(DosSyncSet* set) {
    if (set == nullptr) return;
    for (const DosSyncSet::Owed& owed : set->folders) close(owed.descriptor);
    delete set;
}
