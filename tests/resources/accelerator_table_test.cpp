// The "ArtWheelAcc" accelerator table: twelve plain virtual-key entries in command-table
// order, the last one marked as the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/buffers.h"
#include "platform/windows.h"
#include "tests/support/resource_bytes.h"

namespace {

// Builds the expected accelerator table byte by byte from a list of key and command pairs, then
// compares it whole with the program's resource, so a wrong order, flag, key or length fails the
// test.
struct KeyCommand {
    WPARAM key;
    uint16_t command;
};

constexpr KeyCommand kKeys[] = {
    {VK_F1, 264}, {VK_F2, 260}, {VK_F3, 261},  {VK_F4, 262},      {VK_F5, 263},      {VK_F6, 265},
    {VK_F7, 256}, {VK_F8, 257}, {VK_F9, 258}, {VK_F10, 259}, {VK_ESCAPE, 273}, {VK_DELETE, 272},
};

TEST(AcceleratorResource, HoldsTheTwelveKeysInOrderWithTheEndMarkOnTheLast) {
    // The vector starts zeroed, so bytes of an entry that the writes below leave alone must be
    // zero in the resource too.
    std::vector<uint8_t> expected(std::size(kKeys) * kAccelEntrySize);
    for (size_t i = 0; i < std::size(kKeys); ++i) {
        uint8_t* entry = expected.data() + i * kAccelEntrySize;
        // With twelve keys only i = 11 is last: its flags are 0x01 | 0x80 = 0x81, the others'
        // 0x01.
        const bool last = i + 1 == std::size(kKeys);
        entry[kAccelFlagsOffset] = static_cast<uint8_t>(FVIRTKEY | (last ? FACCEL_END : 0));
        WriteLe16(entry + kAccelKeyOffset, kKeys[i].key);
        WriteLe16(entry + kAccelCommandOffset, kKeys[i].command);
    }
    std::optional<std::vector<uint8_t>> table = ReadProgramResource("ArtWheelAcc", RT_ACCELERATOR);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(*table, expected);
}

}  // namespace
