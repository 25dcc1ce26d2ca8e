// What the simulated desktop remembers between calls: its metrics, scripts and records.
// Private to platform/sim.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/backend.h"
#include "platform/sim/sim.h"

// 640 x 480 with borders 1, caption and menu bar 20 and dialog frames 3.
inline std::map<int, int16_t> DefaultMetrics() {
    return {{SM_CXSCREEN, 640}, {SM_CYSCREEN, 480}, {SM_CXBORDER, 1},   {SM_CYBORDER, 1},
            {SM_CYCAPTION, 20}, {SM_CYMENU, 18},    {SM_CXDLGFRAME, 3}, {SM_CYDLGFRAME, 3}};
}

struct SimState {
    std::map<int, int16_t> metrics = DefaultMetrics();
    std::deque<std::function<void()>> script;
    // While a step runs, what it scripts goes right after it, in order: -1 when none runs.
    long insertAt = -1;
    bool scriptRanOut = false;
    std::deque<int16_t> messageBoxAnswers;
    std::vector<SimMessageBox> messageBoxes;
    std::deque<OpenFileAnswer> openFileAnswers;
    std::vector<OpenFileRequest> openFileRequests;
    std::deque<std::vector<SimDialogAction>> dialogScripts;
    std::vector<SimDialogRun> dialogRuns;
    std::vector<uint16_t> cursorChanges;
    bool helpAvailable = true;
    bool helpShowing = false;
    std::vector<SimHelpCall> helpCalls;  // refreshed from the core when asked for
    bool clipboardBusy = false;
};

SimState& Sim();
