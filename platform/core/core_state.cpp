// The core's one desktop: its state, handle checks, the call log and the reset that gives
// tests a fresh desktop.
#include <utility>

#include "platform/core/desktop_hooks.h"
#include "platform/core/records.h"

CoreState& Core() {
    static CoreState state;
    return state;
}

WindowRecord* LiveWindow(HWND window) {
    if (window == nullptr) return nullptr;
    for (const auto& record : Core().windows) {
        if (record.get() == window) return record->alive ? record.get() : nullptr;
    }
    return nullptr;
}

MenuRecord* LiveMenu(HMENU menu) {
    if (menu == nullptr) return nullptr;
    for (const auto& record : Core().menus) {
        if (record.get() == menu) return record->alive ? record.get() : nullptr;
    }
    return nullptr;
}

DeviceContextRecord* LiveDC(HDC dc) { return Core().deviceContexts.Contains(dc) ? dc : nullptr; }

GlobalBlockRecord* LiveBlock(HGLOBAL block) {
    return Core().blocks.Contains(block) ? block : nullptr;
}

// Off unless a test turns it on: the shipped program would otherwise hold a line for every
// call it ever made. A desktop reset leaves the choice as it is.
static bool gKeepCallLog = false;

void CoreKeepCallLog(bool keep) { gKeepCallLog = keep; }

bool CallLogKept() { return gKeepCallLog; }

void LogCall(std::string line) {
    if (gKeepCallLog) Core().callLog.push_back(std::move(line));
}

std::vector<std::string> CoreTakeCallLog() { return std::exchange(Core().callLog, {}); }

void CoreSetKeyModifiers(bool shift, bool control, bool alt) {
    Core().shift = shift;
    Core().control = control;
    Core().alt = alt;
}

std::string ResourceNameText(const char* name) {
    if (name == nullptr) return "";
    if (IS_INTRESOURCE(name)) {
        return std::string(1, '#').append(std::to_string(reinterpret_cast<uintptr_t>(name)));
    }
    return name;
}

static char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

void CoreResetDesktop() {
    // Windows hold dialogs that hold layouts; dropping the whole state frees everything.
    Core() = CoreState{};
}
