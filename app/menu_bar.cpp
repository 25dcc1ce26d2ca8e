// The menu bar, built once when the main window is created: the File menu, the four
// picture commands on the bar itself, and the Help menu.
#include <span>

#include "common/commands.h"
#include "app/main_window.h"

namespace {

struct MenuItem {
    UINT flags;
    WPARAM command;
    const char* text;
};

constexpr MenuItem kSeparator = {MF_SEPARATOR, 0, ""};

constexpr MenuItem kFileItems[] = {
    {MF_STRING, kCommandLoadLibrary, "[F7]\tLoad Library"},
    kSeparator,
    {MF_STRING, kCommandChangeText, "[F8]\tChange Text"},
    {MF_STRING, kCommandSaveToLibrary, "[F9]\tSave to Library"},
    {MF_STRING, kCommandDeleteClip, "[DEL]\tDelete Current Clip"},
    {MF_STRING, kCommandExportToBmp, "[F10]\tExport Library to BMP"},
    kSeparator,
    {MF_STRING, kCommandExit, "[ESC]\tExit ArtWheel"},
};

// On the bar itself there is no drop-down to right-align a key name in, so the key comes
// first, in brackets.
constexpr MenuItem kBarCommands[] = {
    {MF_STRING, kCommandNext, "[F2] ne&Xt"},
    {MF_STRING, kCommandCopy, "[F3] &Copy"},
    {MF_STRING, kCommandThinCopy, "[F4] &ThinCopy"},
    {MF_STRING, kCommandSmallCopy, "[F5] &SmallCopy"},
};

constexpr MenuItem kHelpItems[] = {
    {MF_STRING, kCommandHelp, "[F1]\tHelp"},
    {MF_STRING, kCommandAbout, "[F6]\tABout"},
};

void AppendItems(HMENU menu, std::span<const MenuItem> items) {
    for (const MenuItem& item : items) AppendMenu(menu, item.flags, item.command, item.text);
}

void AppendDropDown(HMENU bar, HMENU dropDown, const char* text) {
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(dropDown), text);
}

}  // namespace

void BuildMenuBar(HWND window) {
    HMENU bar = CreateMenu();
    HMENU fileMenu = CreateMenu();
    AppendItems(fileMenu, kFileItems);
    AppendDropDown(bar, fileMenu, "&File");
    AppendItems(bar, kBarCommands);
    HMENU helpMenu = CreateMenu();
    AppendItems(helpMenu, kHelpItems);
    AppendDropDown(bar, helpMenu, "&Help");
    SetMenu(window, bar);
}
