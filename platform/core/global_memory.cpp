// Global memory blocks: allocation, locking, freeing and sizes, with the scheduled
// failures and the count of live blocks that tests use to find leaks.
#include "platform/core/desktop_hooks.h"
#include "platform/core/records.h"

// More than a 16-bit Windows program could ever get; refused rather than attempted.
constexpr DWORD kLargestBlock = 16u * 1024u * 1024u;

static void Schedule(CallFault& fault, int nth) {
    fault.callsSoFar = 0;
    fault.failAt = nth > 0 ? nth : 0;
}

// Counts a call and says whether it is the one scheduled to fail.
static bool FailsNow(CallFault& fault) {
    if (fault.failAt == 0) return false;
    if (++fault.callsSoFar != fault.failAt) return false;
    fault.failAt = 0;
    return true;
}

void CoreFailGlobalAlloc(int nth) { Schedule(Core().allocFault, nth); }
void CoreFailGlobalLock(int nth) { Schedule(Core().lockFault, nth); }

int CoreLiveGlobalBlocks() {
    int live = 0;
    Core().blocks.ForEach([&](const GlobalBlockRecord* block) { live += block->counted; });
    return live;
}

HGLOBAL GlobalAlloc(UINT flags, DWORD size) {
    LogCall("GlobalAlloc(" + std::to_string(size) + ")");
    if (FailsNow(Core().allocFault) || size > kLargestBlock) return nullptr;
    auto block = std::make_unique<GlobalBlockRecord>();
    block->bytes.assign(size, 0);  // always zeroed: GMEM_ZEROINIT or not, nothing is left over
    block->counted = true;
    block->allocFlags = flags;
    return Core().blocks.Add(std::move(block));
}

void* GlobalLock(HGLOBAL block) {
    LogCall("GlobalLock");
    if (FailsNow(Core().lockFault)) return nullptr;
    GlobalBlockRecord* record = LiveBlock(block);
    if (record == nullptr) return nullptr;
    if (record->resource != nullptr) {
        ++record->locks;
        return const_cast<uint8_t*>(record->resource->data);
    }
    if (record->bytes.empty()) return nullptr;
    ++record->locks;
    return record->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL block) {
    LogCall("GlobalUnlock");
    GlobalBlockRecord* record = LiveBlock(block);
    if (record == nullptr || record->locks == 0) return FALSE;
    --record->locks;
    return record->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    LogCall("GlobalFree");
    if (block == nullptr) return nullptr;
    GlobalBlockRecord* record = LiveBlock(block);
    // A resource is freed with FreeResource and a clipboard block by the clipboard.
    if (record == nullptr || record->resource != nullptr || record->ownedByClipboard) {
        return block;
    }
    Core().blocks.Remove(record);
    return nullptr;
}

DWORD GlobalSize(HGLOBAL block) {
    GlobalBlockRecord* record = LiveBlock(block);
    if (record == nullptr) return 0;
    if (record->resource != nullptr) return static_cast<DWORD>(record->resource->size);
    return static_cast<DWORD>(record->bytes.size());
}
