// Encodes accelerator tables in the layout LoadAccelerators reads (platform/windows.h):
// flags u8, key u16, command u16, little-endian, end mark on the last entry.
#include "tools/rc/accelerator_table.h"

#include "platform/byte_layout.h"
#include "platform/windows.h"

std::vector<uint8_t> EncodeAcceleratorTable(const std::vector<AcceleratorEntry>& entries) {
    std::vector<uint8_t> bytes(entries.size() * kAccelEntrySize);
    for (size_t i = 0; i < entries.size(); ++i) {
        uint8_t* entry = bytes.data() + i * kAccelEntrySize;
        const bool last = i + 1 == entries.size();
        entry[kAccelFlagsOffset] = static_cast<uint8_t>(entries[i].flags | (last ? FACCEL_END : 0));
        WriteLe16(entry + kAccelKeyOffset, entries[i].key);
        WriteLe16(entry + kAccelCommandOffset, entries[i].command);
    }
    return bytes;
}
