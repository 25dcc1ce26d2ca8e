// Fuzz target: failures of the file calls while a library of any format is opened and
// stepped through. The input names the format, then up to four faults (the kind of call,
// which one of that kind, and whether it fails or moves fewer bytes), then optionally the
// library's own bytes (as the container targets take them); without those, a well-formed
// three-picture library.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/picture_records.h"
#include "core/library_formats.h"
#include "platform/file_faults.h"
#include "platform/sim/sim.h"
#include "tests/fuzz/fuzz_session.h"
#include "tests/support/library_files.h"

namespace {

constexpr FileOp kViewingOps[] = {FileOp::Open, FileOp::Read, FileOp::Seek, FileOp::Close};
constexpr size_t kMostFaults = 4;
constexpr size_t kFaultBytes = 3;

ReferenceLibrary WriteLibrary(LibraryFormat format, const uint8_t* data, size_t size) {
    const std::string& directory = FuzzDirectory().path();
    if (format == PrintPartner) {
        const Bytes file = size != 0 ? Bytes(data, data + size)
                                     : PartnerFileBytes({MakePartnerPicture("CAT", 3, 2, 1),
                                                         MakePartnerPicture("DOG", 2, 5, 2),
                                                         MakePartnerPicture("OWL", 4, 3, 3)});
        const std::string path = directory + "/FUZZ.GPH";
        WriteFileBytes(path, file);
        return ReferencePartnerLibrary(path, file);
    }
    if (size != 0) {
        return WriteSmallLibraryInput(format, "FUZZ", data, size);
    }
    const SmallLibraryPaths paths = WriteSmallLibrary(
        directory, "FUZZ", format, ThreePatternedPictures(), {"CAT", "DOG", "OWL"});
    return ReferenceSmallLibrary(format, paths.dataPath, paths.namesPath,
                                 ReadFileBytes(paths.dataPath), ReadFileBytes(paths.namesPath));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const auto format = static_cast<LibraryFormat>(data[0] % 4);
    const size_t faultCount = std::min<size_t>(data[1] % kMostFaults + 1, (size - 2) / kFaultBytes);
    std::vector<ScheduledFault> faults;
    for (size_t i = 0; i < faultCount; ++i) {
        const uint8_t* f = data + 2 + kFaultBytes * i;
        faults.push_back(DecodeFault(f[0], f[1], f[2], kViewingOps));
    }
    const size_t used = 2 + kFaultBytes * faultCount;

    SimReset();
    const ReferenceLibrary library = WriteLibrary(format, data + used, size - used);
    ScheduleFaults(faults);
    ViewingPlan plan =
        PlanThroughTheEnd(library, std::string("FUZZ") + DataExtension(format), false);
    plan.steps += 1;
    plan.faultsScheduled = true;
    RunCheckedSession(plan, library);
    return 0;
}
