// Accelerator tables: read from their resource and used to turn key presses into the
// same WM_COMMAND messages as the menu items.
#include "platform/core/resources.h"

// Tells a command from an accelerator key apart from one chosen in a menu.
constexpr LPARAM kFromAccelerator = 0x00010000;
constexpr BYTE kModifierFlags = FSHIFT | FCONTROL | FALT;

HACCEL LoadAccelerators(HINSTANCE instance, const char* tableName) {
    LogCall("LoadAccelerators(" + ResourceNameText(tableName) + ")");
    const ResourceEntry* entry = FindResourceEntry(instance, tableName, RT_ACCELERATOR);
    if (entry == nullptr) return nullptr;
    ByteView bytes{entry->data, entry->size};
    auto table = std::make_unique<AcceleratorRecord>();
    for (size_t offset = 0; bytes.Has(offset, kAccelEntrySize); offset += kAccelEntrySize) {
        BYTE flags = bytes.data[offset + kAccelFlagsOffset];
        table->entries.push_back(AccelEntry{flags, bytes.U16(offset + kAccelKeyOffset),
                                            bytes.U16(offset + kAccelCommandOffset)});
        if (flags & FACCEL_END) break;
    }
    if (table->entries.empty()) return nullptr;
    return Core().accelerators.Add(std::move(table));
}

static BYTE HeldModifiers() {
    return static_cast<BYTE>((Core().shift ? FSHIFT : 0) | (Core().control ? FCONTROL : 0) |
                             (Core().alt ? FALT : 0));
}

int16_t TranslateAccelerator(HWND window, HACCEL table, MSG* message) {
    if (message == nullptr || message->message != WM_KEYDOWN || LiveWindow(window) == nullptr ||
        !Core().accelerators.Contains(table)) {
        return 0;
    }
    for (const AccelEntry& entry : table->entries) {
        if ((entry.flags & FVIRTKEY) && entry.key == message->wParam &&
            (entry.flags & kModifierFlags) == HeldModifiers()) {
            SendMessage(window, WM_COMMAND, entry.command, kFromAccelerator);
            return 1;
        }
    }
    return 0;
}
