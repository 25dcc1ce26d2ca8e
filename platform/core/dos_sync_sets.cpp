// Syncs that many folders owe, made together: the file systems they lie on synced once each,
// then every folder's own entries, so that many libraries written wait for storage once.
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <map>
#include <utility>
#include <new>
#include <vector>

#include "platform/core/dos_folder_record.h"
#include "platform/core/file_fault_check.h"
#include "platform/core/kept_replaced_files.h"
#include "platform/dos.h"

namespace {

// The file systems a board can share syncs on; a set syncs any other alone. A run writes
// into one or two.
constexpr size_t kBoardFileSystems = 8;

// A generation the set has no share in: the folder was owed outside any board's slot.
constexpr uint64_t kNoSlot = UINT64_MAX;

}  // namespace

// The syncs of one file system, numbered from 1 as they begin. One is made at a time, under
// the lock, so that they finish in the order they began; the sync numbered begun + 1 begins
// after every write made before begun was read, so it covers them.
struct DosSyncBoardSlot {
    std::atomic<uint64_t> key{0};  // the file system's device + 1; 0 while the slot is free
    pthread_mutex_t lock;
    std::atomic<uint64_t> begun{0};
    std::atomic<uint64_t> finished{0};    // the last that finished; one whose maker was
                                          // killed never does, the next covers its share
    std::atomic<uint64_t> lastFailed{0};  // the last that failed, and why
    std::atomic<int> lastReason{0};
};
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the board works across processes");

struct DosSyncBoard {
    DosSyncBoardSlot slots[kBoardFileSystems];
};

struct DosSyncSet {
    struct Owed {
        int descriptor;
        dev_t device;
        ino_t folder;            // with device, which folder: many jobs may share one
        DosSyncBoardSlot* slot;  // null when synced alone
        uint64_t begunBefore;    // the slot's begun when the folder was owed
        int dataFailure;         // the reason its file system's sync failed, or 0
    };
    DosSyncBoard* board = nullptr;
    std::vector<Owed> folders;
    bool fileSystemsSynced = false;
};

size_t DosSyncBoardSize() { return sizeof(DosSyncBoard); }

DosSyncBoard* DosStartSyncBoard(void* memory) {
    if (memory == nullptr) return nullptr;
    auto* board = new (memory) DosSyncBoard;
    pthread_mutexattr_t shared;
    if (pthread_mutexattr_init(&shared) != 0) return nullptr;
    bool ready = pthread_mutexattr_setpshared(&shared, PTHREAD_PROCESS_SHARED) == 0 &&
                 pthread_mutexattr_setrobust(&shared, PTHREAD_MUTEX_ROBUST) == 0;
    size_t made = 0;
    for (; ready && made < kBoardFileSystems; ++made) {
        ready = pthread_mutex_init(&board->slots[made].lock, &shared) == 0;
    }
    pthread_mutexattr_destroy(&shared);
    if (ready) return board;
    for (size_t i = 0; i + 1 < made; ++i) pthread_mutex_destroy(&board->slots[i].lock);
    board->~DosSyncBoard();
    return nullptr;
}

void DosEndSyncBoard(DosSyncBoard* board) {
    if (board == nullptr) return;
    for (DosSyncBoardSlot& slot : board->slots) pthread_mutex_destroy(&slot.lock);
    board->~DosSyncBoard();
}

DosSyncSet* DosNewSyncSet(DosSyncBoard* board) {
    auto* set = new DosSyncSet;
    set->board = board;
    return set;
}

namespace {

// The board's slot for the device, taken when it is the first on it; null when all are taken.
DosSyncBoardSlot* SlotFor(DosSyncBoard* board, dev_t device) {
    if (board == nullptr) return nullptr;
    const uint64_t key = static_cast<uint64_t>(device) + 1;
    for (DosSyncBoardSlot& slot : board->slots) {
        uint64_t held = slot.key.load();
        if (held == 0 && slot.key.compare_exchange_strong(held, key)) return &slot;
        if (held == key) return &slot;
    }
    return nullptr;
}

// One sync of the file system that descriptor lies on: 0, or the reason it failed.
int SyncFileSystem(int descriptor) {
    if (CountFileOp(FileOp::Sync) != FaultOutcome::None) return errno != 0 ? errno : EIO;
    return syncfs(descriptor) == 0 ? 0 : (errno != 0 ? errno : EIO);
}

// Holds the slot's lock; false when the host refuses it. A holder that died mid-sync left a
// sync that never finished: the lock is made usable again, and the next sync covers its share.
bool LockSlot(DosSyncBoardSlot& slot) {
    int locked = pthread_mutex_lock(&slot.lock);
    if (locked == EOWNERDEAD) locked = pthread_mutex_consistent(&slot.lock);
    return locked == 0;
}

// Holds the slot's lock when no other process does; as LockSlot otherwise.
bool TryLockSlot(DosSyncBoardSlot& slot) {
    int locked = pthread_mutex_trylock(&slot.lock);
    if (locked == EOWNERDEAD) locked = pthread_mutex_consistent(&slot.lock);
    return locked == 0;
}

// Makes sure a sync that began after generation `after` has finished, by waiting for the one
// under way (or, without wait, not: then 0) or making one: the slot's last finished sync
// then, or 0 when the lock is refused.
uint64_t SyncSharedAfter(DosSyncBoardSlot& slot, uint64_t after, int descriptor, bool wait) {
    if (slot.finished.load() > after) return slot.finished.load();
    if (!(wait ? LockSlot(slot) : TryLockSlot(slot))) return 0;
    if (slot.finished.load() <= after) {
        const uint64_t generation = slot.begun.load() + 1;
        slot.begun.store(generation);
        const int reason = SyncFileSystem(descriptor);
        if (reason != 0) {
            slot.lastReason.store(reason);
            slot.lastFailed.store(generation);
        }
        slot.finished.store(generation);
    }
    const uint64_t finished = slot.finished.load();
    pthread_mutex_unlock(&slot.lock);
    return finished;
}

// The last generation of the slot a folder of the set was owed after, and one of their
// descriptors; -1 when none was owed on the slot.
int LastOwedOn(const std::vector<DosSyncSet::Owed>& folders, const DosSyncBoardSlot& slot,
               uint64_t& after) {
    after = 0;
    int descriptor = -1;
    for (const DosSyncSet::Owed& owed : folders) {
        if (owed.slot != &slot || owed.begunBefore < after) continue;
        after = owed.begunBefore;
        descriptor = owed.descriptor;
    }
    return descriptor;
}

// The file systems' syncs of the folders owed on the slot: one that began after the last of
// them was owed. A folder fails when a sync that began after it was owed failed. Without
// wait, false when another process is syncing the file system and the folders wait for a
// later sync (nothing is done then).
bool SyncShared(std::vector<DosSyncSet::Owed>& folders, DosSyncBoardSlot& slot, bool wait) {
    uint64_t after = 0;
    const int descriptor = LastOwedOn(folders, slot, after);
    if (descriptor < 0) return true;
    const bool covered = SyncSharedAfter(slot, after, descriptor, wait) > after;
    if (!covered && !wait) return false;
    const uint64_t lastFailed = slot.lastFailed.load();
    const int reason = slot.lastReason.load();
    for (DosSyncSet::Owed& owed : folders) {
        if (owed.slot != &slot) continue;
        if (!covered) {
            owed.dataFailure = SyncFileSystem(owed.descriptor);
        } else if (lastFailed > owed.begunBefore) {
            owed.dataFailure = reason != 0 ? reason : EIO;
        }
    }
    return true;
}

// The file systems' syncs of the folders owed alone, one for each file system.
void SyncAlone(std::vector<DosSyncSet::Owed>& folders) {
    std::map<dev_t, int> failures;
    for (DosSyncSet::Owed& owed : folders) {
        if (owed.slot != nullptr) continue;
        auto known = failures.find(owed.device);
        if (known == failures.end()) {
            known = failures.emplace(owed.device, SyncFileSystem(owed.descriptor)).first;
        }
        owed.dataFailure = known->second;
    }
}

void CallEach(size_t index, int failure, DosSyncedEach each, void* context) {
    if (each == nullptr) return;
    errno = failure;
    each(index, failure == 0 ? 0 : -1, context);
}

}  // namespace

int DosOweFolderSync(DosSyncSet* set, DosFolder* folder) {
    if (set == nullptr || folder == nullptr) return -1;
    const int descriptor = fcntl(folder->descriptor, F_DUPFD_CLOEXEC, 0);
    struct stat info {};
    if (descriptor < 0 || fstat(descriptor, &info) != 0) {
        if (descriptor >= 0) close(descriptor);
        return -1;
    }
    DosSyncBoardSlot* slot = SlotFor(set->board, info.st_dev);
    const uint64_t begun = slot == nullptr ? kNoSlot : slot->begun.load();
    set->folders.push_back({descriptor, info.st_dev, info.st_ino, slot, begun, 0});
    set->fileSystemsSynced = false;
    return 0;
}

size_t DosOwedFolderSyncs(const DosSyncSet* set) {
    return set == nullptr ? 0 : set->folders.size();
}

namespace {

// The files kept by KeepReplacedFile, while a set is between its two steps. A worker places
// at most a batch of jobs at a time, each replacing a file or two.
bool gKeepingReplaced = false;
std::vector<int>& KeptReplaced() {
    static std::vector<int> kept;
    return kept;
}

void ReleaseReplacedFiles() {
    for (const int kept : KeptReplaced()) close(kept);
    KeptReplaced().clear();
    gKeepingReplaced = false;
}

}  // namespace

void KeepReplacedFile(int folder, const char* path) {
    if (!gKeepingReplaced || path == nullptr) return;
    // A path handle reads nothing and opens no device or pipe, yet holds the file.
    const int kept = openat(folder, path, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (kept < 0) return;
    try {
        KeptReplaced().push_back(kept);
    } catch (const std::bad_alloc&) {
        close(kept);
    }
}

namespace {
bool SyncFileSystems(DosSyncSet* set, DosSyncedEach each, void* context, bool wait) {
    if (set == nullptr) return true;
    if (set->board != nullptr) {
        for (DosSyncBoardSlot& slot : set->board->slots) {
            if (!SyncShared(set->folders, slot, wait)) return false;
        }
    }
    SyncAlone(set->folders);
    set->fileSystemsSynced = true;
    gKeepingReplaced = true;
    for (size_t i = 0; i < set->folders.size(); ++i) {
        CallEach(i, set->folders[i].dataFailure, each, context);
    }
    return true;
}
}  // namespace

void DosSyncOwedFileSystems(DosSyncSet* set, DosSyncedEach each, void* context) {
    SyncFileSystems(set, each, context, true);
}

bool DosTrySyncOwedFileSystems(DosSyncSet* set, DosSyncedEach each, void* context) {
    return SyncFileSystems(set, each, context, false);
}

bool DosOwedSyncsCovered(const DosSyncSet* set) {
    if (set == nullptr || set->folders.empty()) return false;
    for (const DosSyncSet::Owed& owed : set->folders) {
        if (owed.slot == nullptr || owed.slot->finished.load() <= owed.begunBefore) return false;
    }
    return true;
}

namespace {
// The sync of one folder's own entries: 0, or the reason it failed.
int SyncFolderEntries(int descriptor) {
    if (CountFileOp(FileOp::Sync) != FaultOutcome::None) return errno != 0 ? errno : EIO;
    // A file system that keeps no folder on storage of its own says EINVAL.
    if (fsync(descriptor) != 0 && errno != EINVAL) return errno != 0 ? errno : EIO;
    return 0;
}
}  // namespace

void DosSyncOwedFolders(DosSyncSet* set, DosSyncedEach each, void* context) {
    if (set == nullptr) return;
    if (!set->fileSystemsSynced) DosSyncOwedFileSystems(set, nullptr, nullptr);
    // Jobs that wrote into one folder (every sheet of a run, every library pack makes) wait
    // for one sync of it: each more would force the file system to commit again while the
    // other workers go on renaming in that folder.
    std::map<std::pair<dev_t, ino_t>, int> synced;
    for (size_t i = 0; i < set->folders.size(); ++i) {
        const DosSyncSet::Owed& owed = set->folders[i];
        int failure = owed.dataFailure;
        const auto known = synced.find({owed.device, owed.folder});
        if (failure == 0 && known != synced.end()) {
            failure = known->second;
        } else if (failure == 0) {
            failure = SyncFolderEntries(owed.descriptor);
            synced[{owed.device, owed.folder}] = failure;
        }
        close(owed.descriptor);
        CallEach(i, failure, each, context);
    }
    set->folders.clear();
    set->fileSystemsSynced = false;
    ReleaseReplacedFiles();
}

void DosSyncOwed(DosSyncSet* set, DosSyncedEach each, void* context) {
    DosSyncOwedFileSystems(set, nullptr, nullptr);
    DosSyncOwedFolders(set, each, context);
}

void DosFreeSyncSet(DosSyncSet* set) {
    if (set == nullptr) return;
    for (const DosSyncSet::Owed& owed : set->folders) close(owed.descriptor);
    ReleaseReplacedFiles();
    delete set;
}
