// Runs the whole program on the simulated desktop, from start-up to exit, and reads the
// call log it leaves: for tests of the application shell and of whole sessions.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/program.h"
#include "platform/core/inspect.h"
#include "platform/sim/sim.h"
#include "platform/windows.h"

// Starts the program as the desktop does. The script set up beforehand drives it; keep an
// exit at its end, or the program ends when the script runs out.
inline int RunProgram(HINSTANCE previousInstance = nullptr, const char* commandLine = "") {
    return WinMain(CoreProgramInstance(), previousInstance, commandLine, SW_SHOWNORMAL);
}

// At this point of the script: the command as its menu item sends it to the main window.
inline void ThenChooseMenu(WPARAM command) {
    SimThen([command] { SimChooseMenu(gMainWindow, command); });
}

inline bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Position of the first call at or after from that starts with prefix; log.size() if none.
inline size_t FindCall(const std::vector<std::string>& log, std::string_view prefix,
                       size_t from = 0) {
    for (size_t i = from; i < log.size(); ++i) {
        if (StartsWith(log[i], prefix)) return i;
    }
    return log.size();
}

inline size_t CountCalls(const std::vector<std::string>& log, std::string_view prefix) {
    return static_cast<size_t>(std::count_if(
        log.begin(), log.end(), [prefix](const std::string& call) {
            return StartsWith(call, prefix);
        }));
}

// The calls among log that start with one of prefixes, in log order, for comparing the
// order of the calls that matter while ignoring all others.
inline std::vector<std::string> CallsAmong(const std::vector<std::string>& log,
                                           const std::vector<std::string>& prefixes) {
    std::vector<std::string> picked;
    for (const std::string& call : log) {
        for (const std::string& prefix : prefixes) {
            if (StartsWith(call, prefix)) {
                picked.push_back(call);
                break;
            }
        }
    }
    return picked;
}
