// What every fuzz target shares: a private temporary directory for this process, the
// checked viewing session that aborts on the first rule broken, and the small-library input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/library_state.h"
#include "tests/support/reference_library.h"
#include "tests/support/temp_directory.h"
#include "tests/support/viewing_session.h"

// Made at the first call, removed with everything in it when the process exits.
const TempDirectory& FuzzDirectory();

// Runs the session (the desktop must be fresh, any faults scheduled) and aborts, printing
// every rule broken, when one did not hold.
void RunCheckedSession(const ViewingPlan& plan, const ReferenceLibrary& library);

// Writes a library of format from an input laid out as: one byte, the names file's length;
// that many bytes of names file (fewer when the input ends); the rest, the picture-data file.
// Returns its reference reading.
ReferenceLibrary WriteSmallLibraryInput(LibraryFormat format, const std::string& baseName,
                                        const uint8_t* data, size_t size);

// The plan that loads the library's data file, steps through every picture and past the
// end, and copies after the last step (or after every one).
ViewingPlan PlanThroughTheEnd(const ReferenceLibrary& library, const std::string& storedName,
                              bool copyEveryStep);
