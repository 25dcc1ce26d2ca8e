// The clipboard: opened by one program at a time, owning the blocks handed to it, and
// telling the backend what it holds once it is closed.
#include <algorithm>
#include <utility>

#include "platform/core/backend.h"
#include "platform/core/desktop_hooks.h"
#include "platform/core/records.h"

// Keeps the clipboard as a list of format and block pairs in the core's state, with at most one
// block for a format. A program opens it, empties it or sets blocks, and closes it; those steps
// are refused while it is closed. Each format set is noted in setWhileOpen, which closing turns
// into calls to the backend. The functions whose names start with Core work on the same list
// without the open check.
static ClipboardState& Clipboard() { return Core().clipboard; }

// A handle that is no longer live is skipped, so a block held under two formats is removed just
// once.
static void ReleaseBlock(HGLOBAL block) {
    if (GlobalBlockRecord* record = LiveBlock(block)) Core().blocks.Remove(record);
}

static std::vector<std::pair<UINT, HGLOBAL>>::iterator Holding(UINT format) {
    auto& contents = Clipboard().contents;
    return std::find_if(contents.begin(), contents.end(),
                        [&](const auto& held) { return held.first == format; });
}

BOOL OpenClipboard(HWND /*owner*/) {
    LogCall("OpenClipboard");
    // The open flag is tested first, so the backend is not asked while the clipboard is already
    // open.
    if (Clipboard().open || !BackendOpenClipboard()) return FALSE;
    Clipboard().open = true;
    Clipboard().setWhileOpen.clear();
    return TRUE;
}

BOOL EmptyClipboard() {
    LogCall("EmptyClipboard");
    if (!Clipboard().open) return FALSE;
    for (const auto& held : Clipboard().contents) ReleaseBlock(held.second);
    Clipboard().contents.clear();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    LogCall("SetClipboardData(" + std::to_string(format) + ")");
    GlobalBlockRecord* block = LiveBlock(data);
    if (!Clipboard().open || block == nullptr || block->resource != nullptr) return nullptr;
    auto held = Holding(format);
    if (held != Clipboard().contents.end()) {
        // Setting the same handle again must not release it, or the entry would name a removed
        // block.
        if (held->second != data) ReleaseBlock(held->second);
        held->second = data;
    } else {
        Clipboard().contents.emplace_back(format, data);
    }
    block->ownedByClipboard = true;
    auto& set = Clipboard().setWhileOpen;
    if (std::find(set.begin(), set.end(), format) == set.end()) set.push_back(format);
    return data;
}

HANDLE GetClipboardData(UINT format) {
    if (!Clipboard().open) return nullptr;
    auto held = Holding(format);
    return held != Clipboard().contents.end() ? held->second : nullptr;
}

static std::vector<BYTE> BytesOf(HGLOBAL block) {
    GlobalBlockRecord* record = LiveBlock(block);
    return record != nullptr ? record->bytes : std::vector<BYTE>{};
}

BOOL CloseClipboard() {
    LogCall("CloseClipboard");
    if (!Clipboard().open) return FALSE;
    Clipboard().open = false;
    // The list is taken out first, so it is left empty. A format that was set and then emptied is
    // no longer held, and the backend is not told of it.
    for (UINT format : std::exchange(Clipboard().setWhileOpen, {})) {
        auto held = Holding(format);
        if (held != Clipboard().contents.end()) {
            BackendClipboardChanged(format, BytesOf(held->second));
        }
    }
    return TRUE;
}

std::optional<std::vector<BYTE>> CoreClipboardBytes(UINT format) {
    auto held = Holding(format);
    if (held == Clipboard().contents.end()) return std::nullopt;
    return BytesOf(held->second);
}

std::optional<UINT> CoreClipboardBlockFlags(UINT format) {
    auto held = Holding(format);
    if (held == Clipboard().contents.end()) return std::nullopt;
    const GlobalBlockRecord* block = LiveBlock(held->second);
    if (block == nullptr) return std::nullopt;
    return block->allocFlags;
}

// Leaves setWhileOpen alone, so putting data here does not by itself make CloseClipboard report
// the format to the backend.
void CorePutClipboardData(UINT format, const std::vector<BYTE>& data) {
    auto block = std::make_unique<GlobalBlockRecord>();
    block->bytes = data;
    block->ownedByClipboard = true;  // another program's block: not counted as the program's
    HGLOBAL handle = Core().blocks.Add(std::move(block));
    auto held = Holding(format);
    if (held != Clipboard().contents.end()) {
        ReleaseBlock(held->second);
        held->second = handle;
    } else {
        Clipboard().contents.emplace_back(format, handle);
    }
}
