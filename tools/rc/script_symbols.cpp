// The script's constants, taken from the platform headers so that the compiled resources
// always agree with what the core decodes.
#include "tools/rc/script_symbols.h"

#include <array>
#include <string_view>

#include "platform/core/resource_table.h"
#include "platform/windows.h"

namespace {

// Maps constant names to their numbers through a fixed table that LookUpScriptSymbol searches from
// the top, so the script parser can accept a name wherever it accepts a number.
struct ScriptSymbol {
    std::string_view name;
    uint32_t value;
};

// A script can use only the names listed here, so a new constant needs a row first. The braces
// reject at compile time a constant that doesn't fit in uint32_t, such as a negative one.
constexpr std::array kSymbols = {
    ScriptSymbol{"VK_TAB", VK_TAB},
    ScriptSymbol{"VK_RETURN", VK_RETURN},
    ScriptSymbol{"VK_ESCAPE", VK_ESCAPE},
    ScriptSymbol{"VK_DELETE", VK_DELETE},
    ScriptSymbol{"VK_F1", VK_F1},
    ScriptSymbol{"VK_F2", VK_F2},
    ScriptSymbol{"VK_F3", VK_F3},
    ScriptSymbol{"VK_F4", VK_F4},
    ScriptSymbol{"VK_F5", VK_F5},
    ScriptSymbol{"VK_F6", VK_F6},
    ScriptSymbol{"VK_F7", VK_F7},
    ScriptSymbol{"VK_F8", VK_F8},
    ScriptSymbol{"VK_F9", VK_F9},
    ScriptSymbol{"VK_F10", VK_F10},
    ScriptSymbol{"VIRTKEY", FVIRTKEY},
    ScriptSymbol{"NOINVERT", FNOINVERT},
    ScriptSymbol{"SHIFT", FSHIFT},
    ScriptSymbol{"CONTROL", FCONTROL},
    ScriptSymbol{"ALT", FALT},
    ScriptSymbol{"WS_POPUP", WS_POPUP},
    ScriptSymbol{"WS_CHILD", WS_CHILD},
    ScriptSymbol{"WS_VISIBLE", WS_VISIBLE},
    ScriptSymbol{"WS_DISABLED", WS_DISABLED},
    ScriptSymbol{"WS_CAPTION", WS_CAPTION},
    ScriptSymbol{"WS_BORDER", WS_BORDER},
    ScriptSymbol{"WS_DLGFRAME", WS_DLGFRAME},
    ScriptSymbol{"WS_SYSMENU", WS_SYSMENU},
    ScriptSymbol{"WS_TABSTOP", WS_TABSTOP},
    ScriptSymbol{"DS_MODALFRAME", DS_MODALFRAME},
    ScriptSymbol{"ES_LEFT", ES_LEFT},
    ScriptSymbol{"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
    ScriptSymbol{"BS_PUSHBUTTON", BS_PUSHBUTTON},
    ScriptSymbol{"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    ScriptSymbol{"SS_ICON", SS_ICON},
};

}  // namespace

// The optional keeps a constant whose value is 0, as ES_LEFT is in Windows, apart from an unknown
// name, which the parser reports as an error.
std::optional<uint32_t> LookUpScriptSymbol(const std::string& name) {
    for (const ScriptSymbol& symbol : kSymbols) {
        if (symbol.name == name) return symbol.value;
    }
    return std::nullopt;
}
