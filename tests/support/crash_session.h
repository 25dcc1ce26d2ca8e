// Crash sessions on the simulated desktop: the whole program runs one command on a library
// and is stopped at a chosen file call as a kill would stop it; then a fresh program loads
// the library as a user does, and what it shows is read back. Shared by the crash sweep and
// the editing fuzz target, so it reports rather than asserts.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "common/library_state.h"
#include "tests/support/library_files.h"

// What a library shows: each counted picture as its data file holds it, with its name.
struct ShownLibrary {
    bool loaded = false;
    std::vector<Bytes> pictures;    // the stored record (empty where the data file ends first)
    std::vector<std::string> names;  // as drawn

    bool operator==(const ShownLibrary&) const = default;
};

// Reads what the program shows for the library whose files are these, without running it;
// nothing when a file is missing or the names file holds no whole record.
ShownLibrary ShownFromFiles(LibraryFormat format, const std::string& dataPath,
                            const std::string& namesPath);

// One command of a session: queues its answers (dialogs, questions) and gives the menu
// command to send.
using QueueCommand = std::function<WPARAM()>;

// Runs the program: loads chosenPath from the menu, steps on to picture shown, runs the
// command and exits. With crashAt above 0, the crashAt-th file call from the command on and
// every later one fail as after a kill. Returns the file calls made from the command to its
// end; adds to broken what did not hold (the exit).
int RunCommandSession(const std::string& chosenPath, size_t shown, const QueueCommand& command,
                      int crashAt, std::vector<std::string>* broken);

// A fresh program (a new desktop, the program's state as at its start) loads the library at
// path, then exits. The library as it showed, and the messages shown on the way.
struct FreshLoad {
    ShownLibrary shown;
    std::vector<std::string> messages;
};
FreshLoad LoadAfresh(const std::string& path);
