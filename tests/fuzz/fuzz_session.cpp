// The fuzz targets' shared harness: the private directory, the session that aborts when a
// rule breaks, and the reading of a small-picture library from fuzzer bytes.
#include "tests/fuzz/fuzz_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/picture_records.h"
#include "platform/sim/sim.h"
#include "tests/support/library_files.h"

namespace {

// Enough steps to show every picture, wrap and show one more, bounded so that a long names
// file costs no more than it tests.
constexpr int kMostSteps = 40;

}  // namespace

const TempDirectory& FuzzDirectory() {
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
    ClearFileFaults();
    for (const ScheduledFault& fault : faults) InjectFileFault(fault.op, fault.nth, fault.kind);
}

void RunCheckedSession(const ViewingPlan& plan, const ReferenceLibrary& library) {
    SimSetSystemMetric(SM_CXSCREEN, 300);
    SimSetSystemMetric(SM_CYSCREEN, 300);
    const std::vector<std::string> broken = RunViewingSession(plan, library);
    if (broken.empty()) {
        return;
    }
    std::fprintf(stderr, "Viewing %s broke the rules:\n", plan.chosenPath.c_str());
    for (const std::string& rule : broken) {
        std::fprintf(stderr, "  %s\n", rule.c_str());
    }
    std::abort();
}

ReferenceLibrary WriteSmallLibraryInput(LibraryFormat format, const std::string& baseName,
                                        const uint8_t* data, size_t size) {
    const size_t namesLength = size == 0 ? 0 : std::min<size_t>(data[0], size - 1);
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
    plan.steps = std::min(static_cast<int>(library.pictures.size()) + 1, kMostSteps);
    plan.copyEveryStep = copyEveryStep;
    return plan;
}
