// Running the program to a crash point and starting it afresh on the same files, and the
// reading of what a library shows, taken from its files by the reference reading.
#include "tests/support/crash_session.h"

#include "common/commands.h"
#include "common/picture_records.h"
#include "common/program.h"
#include "platform/file_faults.h"
#include "platform/sim/sim.h"
#include "tests/support/app_session.h"
#include "tests/support/reference_library.h"

namespace {

// The program's state as a new process has it: a fresh desktop and no library record.
void StartAfresh() {
    SimReset();
    gLibrary = LibraryState{};
}

void RunToExit(std::vector<std::string>* broken) {
    if (RunProgram() != 0 || SimScriptRanOut()) {
        broken->push_back("the session did not end by its exit");
    }
}

}  // namespace

ShownLibrary ShownFromFiles(LibraryFormat format, const std::string& dataPath,
                            const std::string& namesPath) {
    ShownLibrary shown;
    // A pair whose names file holds no whole record names no picture: there is nothing in
    // it to keep, as when it does not stand at all.
    if (!FileOnDisk(dataPath) || ReadFileBytes(namesPath).size() < kNameRecordSize) return shown;
    const ReferenceLibrary reference = ReferenceSmallLibrary(
        format, dataPath, namesPath, ReadFileBytes(dataPath), ReadFileBytes(namesPath));
    if (!reference.refusal.empty()) return shown;
    shown.loaded = true;
    for (const ExpectedPicture& picture : reference.pictures) {
        shown.pictures.push_back(picture.stored);
        shown.names.push_back(picture.name);
    }
    return shown;
}

int RunCommandSession(const std::string& chosenPath, size_t shown, const QueueCommand& command,
                      int crashAt, std::vector<std::string>* broken) {
    StartAfresh();
    int calls = 0;
    SimAnswerOpenFile(chosenPath);
    ThenChooseMenu(kCommandLoadLibrary);
    for (size_t i = 0; i < shown; ++i) SimPressKey(VK_F2);
    SimThen([&] {
        ClearFileFaults();
        InjectFileCrash(crashAt);
        SimChooseMenu(gMainWindow, command());
        SimThen([&] {
            calls = FileCallCount();
            ClearFileFaults();
            SimPressKey(VK_ESCAPE);
        });
    });
    RunToExit(broken);
    return calls;
}

FreshLoad LoadAfresh(const std::string& path) {
    StartAfresh();
    FreshLoad load;
    std::vector<std::string> broken;
    SimAnswerOpenFile(path);
    ThenChooseMenu(kCommandLoadLibrary);
    SimThen([&] {
        for (const SimMessageBox& box : SimMessageBoxes()) load.messages.push_back(box.text);
        if (gLibrary.loaded == 1) {
            load.shown = ShownFromFiles(gLibrary.format, gLibrary.dataPath, gLibrary.namesPath);
        }
        SimPressKey(VK_ESCAPE);
    });
    RunToExit(&broken);
    for (const std::string& rule : broken) load.messages.push_back("(" + rule + ")");
    return load;
}
