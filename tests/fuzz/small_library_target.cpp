// One small-picture library from fuzzer bytes: written to the private directory, loaded
// from the menu, stepped past its end and copied in all three sizes, checked all along.
#include "tests/fuzz/small_library_target.h"

#include <string>

#include "common/picture_records.h"
#include "core/library_formats.h"
#include "platform/sim/sim.h"
#include "tests/fuzz/fuzz_session.h"

int FuzzSmallLibrary(LibraryFormat format, const uint8_t* data, size_t size) {
    SimReset();
    const ReferenceLibrary library = WriteSmallLibraryInput(format, "FUZZ", data, size);
    const std::string storedName = std::string("FUZZ") + DataExtension(format);
    RunCheckedSession(PlanThroughTheEnd(library, storedName, false), library);
    return 0;
}
