// Scripted input: keys, menu choices, closing and covering windows and test steps, taken
// one at a time whenever the program waits for input; and dispatching until idle.
#include <utility>

#include "platform/core/desktop_hooks.h"
#include "platform/sim/sim_state.h"

// Keeps scripted input as a queue of closures and runs one each time the core waits for input.
// Most steps post messages instead of calling the window, so the program's own loop handles them.
constexpr LPARAM kKeyDownData = 0x00000001;                      // repeat count 1
constexpr LPARAM kKeyUpData = static_cast<LPARAM>(0xC0000001u);  // released, was down
constexpr COLORREF kCoverColour = 0x00808080;

bool BackendWaitForInput() {
    if (Sim().script.empty()) {
        // Stays set until SimReset replaces the state.
        Sim().scriptRanOut = true;
        return false;
    }
    std::function<void()> step = std::move(Sim().script.front());
    // Removed before it runs, so index 0 is the place right after it.
    Sim().script.pop_front();
    long outer = std::exchange(Sim().insertAt, 0);
    step();
    Sim().insertAt = outer;
    return true;
}

static void Script(std::function<void()> step) {
    auto& script = Sim().script;
    if (Sim().insertAt < 0) {
        script.push_back(std::move(step));
    } else {
        // The index advances, so a step that scripts A then B puts them at 0 and 1, in that order.
        script.insert(script.begin() + Sim().insertAt++, std::move(step));
    }
}

HWND SimFocusWindow() {
    std::vector<HWND> windows = CoreTopLevelWindows();
    return windows.empty() ? nullptr : windows.back();
}

void SimPressKey(WPARAM virtualKey) {
    Script([virtualKey] {
        // Looked up when the step runs, so the key reaches the window that is last by then.
        HWND focus = SimFocusWindow();
        PostMessage(focus, WM_KEYDOWN, virtualKey, kKeyDownData);
        PostMessage(focus, WM_KEYUP, virtualKey, kKeyUpData);
    });
}

void SimChooseMenu(HWND window, WPARAM id) {
    Script([window, id] { PostMessage(window, WM_COMMAND, id, 0); });
}

void SimCloseWindow(HWND window) {
    Script([window] { PostMessage(window, WM_CLOSE, 0, 0); });
}

void SimCoverWindow(HWND window, const RECT& area) {
    Script([window, area] {
        // The fill damages the pixels; the invalidation then makes the program repaint them.
        CoreFillClientArea(window, area, kCoverColour);
        CoreInvalidate(window, area, TRUE);
    });
}

void SimThen(std::function<void()> step) { Script(std::move(step)); }

bool SimScriptRanOut() { return Sim().scriptRanOut; }

void SimRunUntilIdle() {
    while (CoreDispatchOnePending()) {
    }
}
