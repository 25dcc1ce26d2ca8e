// Menus: building them item by item, attaching a menu bar to a window (which resizes its
// client area) and reading items back by position or by command id.
#include <algorithm>
#include <cstring>

#include "platform/core/backend.h"
#include "platform/core/window_area.h"

// Builds menus as lists of items, where a drop-down item points to another menu's record.
// Core().menus owns the records, and their addresses are the handles that callers pass back.
// Reading goes through ItemAt for positions, which stay within one menu, or ItemWithId for command
// ids, which descends into drop-downs; FindItem chooses between them by flag.
constexpr UINT kDropDownId = 0xFFFF;
constexpr UINT kAbsent = 0xFFFF;
constexpr UINT kItemKindFlags = MF_POPUP | MF_SEPARATOR;

HMENU CreateMenu() {
    // Each record has its own allocation, so handles stay valid when the vector grows.
    Core().menus.push_back(std::make_unique<MenuRecord>());
    Core().menus.back()->alive = true;
    return Core().menus.back().get();
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, const char* text) {
    MenuRecord* record = LiveMenu(menu);
    if (record == nullptr) return FALSE;
    MenuItem item{flags, 0, nullptr, ""};
    if (flags & MF_POPUP) {
        item.subMenu = LiveMenu(reinterpret_cast<HMENU>(idOrSubMenu));
        // A menu placed directly inside itself is refused because ItemWithId would descend into it
        // without end.
        if (item.subMenu == nullptr || item.subMenu == menu) return FALSE;
    } else if (!(flags & MF_SEPARATOR)) {
        item.id = static_cast<UINT>(idOrSubMenu);
    }
    if (!(flags & MF_SEPARATOR) && text != nullptr) item.text = text;
    record->items.push_back(std::move(item));
    return TRUE;
}

BOOL SetMenu(HWND window, HMENU menu) {
    LogCall("SetMenu");
    WindowRecord* record = LiveWindow(window);
    if (record == nullptr || (record->style & WS_CHILD)) return FALSE;
    if (menu != nullptr && LiveMenu(menu) == nullptr) return FALSE;
    record->menu = menu;
    // The client area is recalculated before the backend hears of the change, so the backend sees
    // the new size. A null menu takes the same path and removes the bar.
    UpdateClientArea(*record);
    BackendMenuChanged(window);
    return TRUE;
}

HMENU GetMenu(HWND window) {
    WindowRecord* record = LiveWindow(window);
    return record != nullptr ? LiveMenu(record->menu) : nullptr;
}

int16_t GetMenuItemCount(HMENU menu) {
    MenuRecord* record = LiveMenu(menu);
    return record != nullptr ? static_cast<int16_t>(record->items.size()) : -1;
}

static const MenuItem* ItemAt(HMENU menu, int position) {
    MenuRecord* record = LiveMenu(menu);
    if (record == nullptr || position < 0 ||
        static_cast<size_t>(position) >= record->items.size()) {
        return nullptr;
    }
    return &record->items[position];
}

// Searches drop-downs too, as a command id may sit in any of them.
static const MenuItem* ItemWithId(HMENU menu, UINT id) {
    MenuRecord* record = LiveMenu(menu);
    if (record == nullptr) return nullptr;
    // Goes depth first in item order, so with duplicate ids the first one met wins, even inside a
    // drop-down. A drop-down itself never matches, as it has no command id.
    for (const MenuItem& item : record->items) {
        if (item.flags & MF_POPUP) {
            if (const MenuItem* found = ItemWithId(item.subMenu, id)) return found;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

static const MenuItem* FindItem(HMENU menu, UINT item, UINT flags) {
    // The cast restores the sign of a 16-bit position: 0xFFFF becomes -1, which ItemAt rejects.
    return (flags & MF_BYPOSITION) ? ItemAt(menu, static_cast<int16_t>(item))
                                   : ItemWithId(menu, item);
}

UINT GetMenuItemID(HMENU menu, int16_t position) {
    const MenuItem* item = ItemAt(menu, position);
    if (item == nullptr || (item->flags & MF_POPUP)) return kDropDownId;
    return item->id;
}

HMENU GetSubMenu(HMENU menu, int16_t position) {
    const MenuItem* item = ItemAt(menu, position);
    return item != nullptr ? LiveMenu(item->subMenu) : nullptr;
}

int16_t GetMenuString(HMENU menu, UINT item, char* buffer, int16_t maxCount, UINT flags) {
    const MenuItem* found = FindItem(menu, item, flags);
    if (found == nullptr) {
        if (buffer != nullptr && maxCount > 0) buffer[0] = '\0';
        return 0;
    }
    // With no room to copy, returns the full text length, which excludes the terminator.
    if (buffer == nullptr || maxCount <= 0) return static_cast<int16_t>(found->text.size());
    // Keeps one byte for the terminator: "Open" with maxCount 3 copies "Op" and returns 2.
    size_t count = std::min<size_t>(found->text.size(), static_cast<size_t>(maxCount - 1));
    std::memcpy(buffer, found->text.data(), count);
    buffer[count] = '\0';
    return static_cast<int16_t>(count);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    const MenuItem* found = FindItem(menu, item, flags);
    if (found == nullptr) return kAbsent;
    return found->flags & (kItemKindFlags | MF_GRAYED | MF_DISABLED | MF_CHECKED);
}
