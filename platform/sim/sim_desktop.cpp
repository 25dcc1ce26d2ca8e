// The simulated desktop's settings and records: reset, metrics, cursors, help, clipboard,
// global memory failures and the call log.
#include <filesystem>

#include "platform/core/desktop_hooks.h"
#include "platform/core/inspect.h"
#include "platform/file_faults.h"
#include "platform/sim/sim_state.h"

SimState& Sim() {
    static SimState state;
    return state;
}

// Dialogs move the current folder as a user's would; each test starts where the process did.
static void ReturnToStartingFolder() {
    static const std::filesystem::path starting = std::filesystem::current_path();
    std::error_code ignored;
    std::filesystem::current_path(starting, ignored);
}

void SimReset() {
    ReturnToStartingFolder();
    CoreResetDesktop();
    CoreKeepCallLog(true);
    ClearFileFaults();
    Sim() = SimState{};
}

void SimSetSystemMetric(int index, int16_t value) { Sim().metrics[index] = value; }

int16_t BackendSystemMetric(int index) {
    auto found = Sim().metrics.find(index);
    return found != Sim().metrics.end() ? found->second : 0;
}

void BackendSetCursor(uint16_t systemCursorId) { Sim().cursorChanges.push_back(systemCursorId); }

const std::vector<uint16_t>& SimCursorChanges() { return Sim().cursorChanges; }

void SimSetHelpAvailable(bool available) { Sim().helpAvailable = available; }

bool BackendShowHelp(const std::string& /*title*/, const std::string& /*document*/) {
    if (!Sim().helpAvailable) return false;
    Sim().helpShowing = true;
    return true;
}

void BackendCloseHelp() { Sim().helpShowing = false; }

const std::vector<SimHelpCall>& SimHelpCalls() {
    Sim().helpCalls.clear();
    for (const CoreHelpCall& call : CoreHelpCalls()) {
        Sim().helpCalls.push_back(
            SimHelpCall{call.window, call.file, call.command, call.data, call.result});
    }
    return Sim().helpCalls;
}

bool SimHelpShowing() { return Sim().helpShowing; }

void SimSetClipboardBusy(bool busy) { Sim().clipboardBusy = busy; }

bool BackendOpenClipboard() { return !Sim().clipboardBusy; }

void BackendClipboardChanged(UINT /*format*/, const std::vector<BYTE>& /*data*/) {
    // The sim reads the clipboard's contents from the core when a test asks.
}

std::optional<std::vector<BYTE>> SimClipboardData(UINT format) {
    return CoreClipboardBytes(format);
}

std::optional<UINT> SimClipboardBlockFlags(UINT format) {
    return CoreClipboardBlockFlags(format);
}

void SimPutClipboardData(UINT format, std::vector<BYTE> data) {
    CorePutClipboardData(format, data);
}

void SimFailGlobalAlloc(int nth) { CoreFailGlobalAlloc(nth); }
void SimFailGlobalLock(int nth) { CoreFailGlobalLock(nth); }
int SimLiveGlobalBlocks() { return CoreLiveGlobalBlocks(); }

std::vector<std::string> SimTakeCallLog() { return CoreTakeCallLog(); }
