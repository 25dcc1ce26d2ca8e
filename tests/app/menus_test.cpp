// The menu bar the main window is created with, and the accelerator table that gives the
// keys the same commands, each compared whole.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "common/commands.h"
#include "platform/core/inspect.h"
#include "platform/sim/sim.h"
#include "tests/support/app_session.h"

namespace {

// Counts the closing zero, so up to 63 characters of an item's text are read; a longer one would
// be compared cut short.
constexpr int16_t kTextCapacity = 64;

std::string ItemText(HMENU menu, int16_t position) {
    // Zero-filled, so an item whose text cannot be read gives an empty string rather than stray
    // bytes.
    char text[kTextCapacity] = {};
    GetMenuString(menu, static_cast<UINT>(position), text, kTextCapacity, MF_BYPOSITION);
    return text;
}

// One line for each item: "id text" for a command, "---" for a separator, "text >" for a
// drop-down followed by its items indented.
void DescribeMenu(HMENU menu, const std::string& indent, std::vector<std::string>& lines) {
    const int16_t count = GetMenuItemCount(menu);
    for (int16_t position = 0; position < count; ++position) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
        if (state & MF_SEPARATOR) {
            lines.push_back(indent + "---");
        } else if (state & MF_POPUP) {
            lines.push_back(indent + ItemText(menu, position) + " >");
            // A drop-down has no command id of its own, and GetMenuItemID reports that as 0xFFFF.
            EXPECT_EQ(GetMenuItemID(menu, position), 0xFFFFu);
            // Two more spaces for each level, so the nesting can be read from the flat list of
            // lines.
            DescribeMenu(GetSubMenu(menu, position), indent + "  ", lines);
        } else {
            // Every command must be enabled and unticked, even with no library loaded. This is an
            // EXPECT so that the walk goes on and the whole menu is still listed.
            EXPECT_EQ(state & (MF_GRAYED | MF_DISABLED | MF_CHECKED), 0u)
                << ItemText(menu, position);
            lines.push_back(indent + std::to_string(GetMenuItemID(menu, position)) + " " +
                            ItemText(menu, position));
        }
    }
}

TEST(MenuBar, IsTheFileMenuTheFourPictureCommandsAndTheHelpMenu) {
    SimReset();
    std::vector<std::string> menu;
    // The menu belongs to the window, so it is described from within the script, before ESC
    // destroys both.
    SimThen([&menu] { DescribeMenu(GetMenu(gMainWindow), "", menu); });
    SimPressKey(VK_ESCAPE);
    ASSERT_EQ(RunProgram(), 0);
    const std::vector<std::string> expected = {
        "&File >",
        "  256 [F7]\tLoad Library",
        "  ---",
        "  257 [F8]\tChange Text",
        "  258 [F9]\tSave to Library",
        "  272 [DEL]\tDelete Current Clip",
        "  259 [F10]\tExport Library to BMP",
        "  ---",
        "  273 [ESC]\tExit ArtWheel",
        "260 [F2] ne&Xt",
        "261 [F3] &Copy",
        "262 [F4] &ThinCopy",
        "263 [F5] &SmallCopy",
        "&Help >",
        "  264 [F1]\tHelp",
        "  265 [F6]\tABout",
    };
    EXPECT_EQ(menu, expected);
}

TEST(AcceleratorTable, HoldsTheTwelveKeysInOrder) {
    SimReset();
    // The table is read straight from the program's resources, so no run of the program is needed.
    HINSTANCE instance = CoreProgramInstance();
    HRSRC found = FindResource(instance, "ArtWheelAcc", RT_ACCELERATOR);
    ASSERT_NE(found, nullptr);
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
    ASSERT_NE(bytes, nullptr);
    // Takes the resource at its full size, so extra bytes after the last entry would fail the
    // comparison as well.
    const std::vector<BYTE> table(bytes, bytes + SizeofResource(instance, found));

    struct Key {
        WPARAM key;
        WPARAM command;
    };
    const Key keys[] = {
        {VK_F1, kCommandHelp},        {VK_F2, kCommandNext},
        {VK_F3, kCommandCopy},        {VK_F4, kCommandThinCopy},
        {VK_F5, kCommandSmallCopy},   {VK_F6, kCommandAbout},
        {VK_F7, kCommandLoadLibrary}, {VK_F8, kCommandChangeText},
        {VK_F9, kCommandSaveToLibrary}, {VK_F10, kCommandExportToBmp},
        {VK_ESCAPE, kCommandExit},    {VK_DELETE, kCommandDeleteClip},
    };
    // Each entry takes five bytes: a flag byte, then key and command as 16-bit values, low byte
    // first. F1 with Help, id 264 (0x0108), becomes FVIRTKEY, 0x70, 0x00, 0x08, 0x01. Twelve
    // entries make 60 bytes.
    std::vector<BYTE> expected;
    for (const Key& key : keys) {
        // Found by address, which works only because the loop variable is a reference into the
        // array; a copy would never match. The last entry alone carries the end mark.
        const bool last = &key == &keys[std::size(keys) - 1];
        expected.push_back(last ? FVIRTKEY | FACCEL_END : FVIRTKEY);
        expected.push_back(static_cast<BYTE>(key.key));
        expected.push_back(static_cast<BYTE>(key.key >> 8));
        expected.push_back(static_cast<BYTE>(key.command));
        expected.push_back(static_cast<BYTE>(key.command >> 8));
    }
    EXPECT_EQ(table, expected);
}

}  // namespace
