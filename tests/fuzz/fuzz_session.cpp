// The fuzz targets' shared harness: the private directory, the session that aborts when a
// rule breaks, and the reading of a small-picture library from fuzzer bytes.
#include "tests/fuzz/fuzz_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "common/commands.h"
#include "common/picture_records.h"
#include "common/program.h"
#include "platform/sim/sim.h"
#include "tests/support/library_files.h"
#include "tests/support/open_descriptors.h"

namespace {

// Enough steps to show every picture, wrap and show one more, bounded so that a long names
// file costs no more than it tests.
constexpr int kMostSteps = 40;

}  // namespace

const TempDirectory& FuzzDirectory() {
    // The static is built on the first call and torn down at a normal exit. std::abort runs no
    // static destructors, so a session that breaks a rule ends with the directory and the input's
    // files still in place.
    static const TempDirectory directory;
    return directory;
}

void EmptyFuzzDirectory() {
    for (const auto& entry : std::filesystem::directory_iterator(FuzzDirectory().path())) {
        std::filesystem::remove_all(entry.path());
    }
}

std::optional<Bytes> FileContents(const std::string& path) {
    if (!std::filesystem::is_regular_file(path)) return std::nullopt;
    return ReadFileBytes(path);
}

void ScheduleFaults(const std::vector<ScheduledFault>& faults) {
    // Clearing comes first: it drops what the previous input scheduled and starts the counts
    // again, so each nth below is counted from this point.
    ClearFileFaults();
    for (const ScheduledFault& fault : faults) InjectFileFault(fault.op, fault.nth, fault.kind);
}

ScheduledFault DecodeFault(uint8_t op, uint8_t nth, uint8_t kind, std::span<const FileOp> ops) {
    // The modulo needs at least one entry in ops. With the 13 entries of kEveryFileOp, an op byte
    // of 14 gives index 1, a read. An nth byte of 0 means the first such call and 255 the 256th.
    return ScheduledFault{ops[op % ops.size()], nth + 1,
                          kind % 2 == 0 ? FaultKind::Fail : FaultKind::Shorten};
}

void RunProgramOnLibrary(const std::string& dataPath, std::function<void()> afterLoad,
                         std::vector<std::string>* broken) {
    // Counted before anything runs, so descriptors the process already held are not charged to the
    // session.
    const int descriptorsBefore = OpenDescriptorCount();
    SimAnswerOpenFile(dataPath);
    SimThen([] { SimChooseMenu(gMainWindow, kCommandLoadLibrary); });
    // Queued behind the menu choice, so afterLoad adds its own steps only once the load command
    // has had its turn. Everything is queued before WinMain starts.
    SimThen(std::move(afterLoad));
    const int result = WinMain(CoreProgramInstance(), nullptr, "", SW_SHOWNORMAL);
    if (result != 0 || SimScriptRanOut()) broken->push_back("the session did not end by its exit");
    // A picture left on the clipboard keeps one global block alive after the exit, so one block is
    // expected then and none otherwise.
    const int clipboardBlocks = SimClipboardData(CF_DIB).has_value() ? 1 : 0;
    if (SimLiveGlobalBlocks() != clipboardBlocks) broken->push_back("a global block left at exit");
    if (OpenDescriptorCount() != descriptorsBefore) {
        broken->push_back("a descriptor left open at exit");
    }
}

void AbortIfBroken(const std::string& heading, const std::vector<std::string>& broken) {
    if (broken.empty()) return;
    std::fprintf(stderr, "%s broke the rules:\n", heading.c_str());
    for (const std::string& rule : broken) std::fprintf(stderr, "  %s\n", rule.c_str());
    std::abort();
}

void RunCheckedSession(const ViewingPlan& plan, const ReferenceLibrary& library) {
    SimSetSystemMetric(SM_CXSCREEN, 300);
    SimSetSystemMetric(SM_CYSCREEN, 300);
    AbortIfBroken("Viewing " + plan.chosenPath, RunViewingSession(plan, library));
}

ReferenceLibrary WriteSmallLibraryInput(LibraryFormat format, const std::string& baseName,
                                        const uint8_t* data, size_t size) {
    // The length byte is capped by what follows it: a first byte of 20 in an 11-byte input gives
    // 10 bytes of names and an empty data file. Empty input must not read data[0].
    const size_t namesLength = size == 0 ? 0 : std::min<size_t>(data[0], size - 1);
    // With no input the pointer stays at data, since data + 1 would make the data file's range run
    // backwards.
    const uint8_t* names = size == 0 ? data : data + 1;
    const Bytes namesFile(names, names + namesLength);
    const Bytes dataFile(names + namesLength, data + size);
    const SmallLibraryPaths paths =
        WriteSmallLibraryFiles(FuzzDirectory().path(), baseName, format, dataFile, namesFile);
    return ReferenceSmallLibrary(format, paths.dataPath, paths.namesPath, dataFile, namesFile);
}

ViewingPlan PlanThroughTheEnd(const ReferenceLibrary& library, const std::string& storedName,
                              bool copyEveryStep) {
    ViewingPlan plan;
    plan.chosenPath = library.dataPath;
    plan.storedName = storedName;
    // One step for each picture and one past the end: 3 pictures take 4 steps, an empty library
    // takes 1, and 39 or more take 40.
    plan.steps = std::min(static_cast<int>(library.pictures.size()) + 1, kMostSteps);
    plan.copyEveryStep = copyEveryStep;
    return plan;
}
