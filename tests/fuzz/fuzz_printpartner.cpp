// Fuzz target: an arbitrary .GPH file, stepped through every picture, past the end and on,
// with the three copies after every step.
#include <cstddef>
#include <cstdint>

#include "platform/sim/sim.h"
#include "tests/fuzz/fuzz_session.h"
#include "tests/support/library_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SimReset();
    const Bytes file(data, data + size);
    const std::string path = FuzzDirectory().File("FUZZ.GPH");
    WriteFileBytes(path, file);
    const ReferenceLibrary library = ReferencePartnerLibrary(path, file);
    ViewingPlan plan = PlanThroughTheEnd(library, "FUZZ.GPH", true);
    plan.steps += 2;  // starting over again after the wrap
    RunCheckedSession(plan, library);
    return 0;
}
