// A whole viewing session on the simulated desktop, checked as it runs: WinMain loads a
// library from the menu, steps past its end, copies, and exits, and after every step the
// screen, the display bitmap and the clipboard are compared with the reference reading.
// Shared by the fault sweep and the fuzz targets, so it reports rather than asserts.
#pragma once

#include <string>
#include <vector>

#include "tests/support/reference_library.h"

struct ViewingPlan {
    std::string chosenPath;      // the open-file dialog's answer
    std::string storedName;      // the data file's name as the file system stores it
    int steps = 0;               // F2 presses after the load
    bool copyEveryStep = false;  // otherwise the three copies come after the last step only
    // With file faults scheduled a step may end the library with a message naming one of its
    // files; without, only the messages the reference reading gives are right.
    bool faultsScheduled = false;
};

// Runs the program through plan on a fresh desktop (after SimReset and any file faults
// scheduled). Every rule broken, in order; empty when all held.
std::vector<std::string> RunViewingSession(const ViewingPlan& plan,
                                           const ReferenceLibrary& library);
