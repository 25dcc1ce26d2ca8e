// What every fuzz target shares: a private temporary directory for this process, fault
// schedules from input bytes, a whole-program run checked at exit, the checked viewing
// session that aborts on the first rule broken, and the small-library input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/library_state.h"
#include "platform/file_faults.h"
#include "tests/support/library_files.h"
#include "tests/support/reference_library.h"
#include "tests/support/temp_directory.h"
#include "tests/support/viewing_session.h"

// Made at the first call, removed with everything in it when the process exits.
const TempDirectory& FuzzDirectory();
// Removes whatever the last input left in the directory.
void EmptyFuzzDirectory();

// A file's bytes, or nothing when no ordinary file stands at path.
std::optional<Bytes> FileContents(const std::string& path);

// One file fault of a schedule taken from the input.
struct ScheduledFault {
    FileOp op;
    int nth;
    FaultKind kind;
};
// Every kind of file call, for the targets whose commands make any of them.
inline constexpr FileOp kEveryFileOp[] = {
    FileOp::Open,  FileOp::Read, FileOp::Write, FileOp::Seek,     FileOp::Rename,  FileOp::Remove,
    FileOp::Flush, FileOp::Sync, FileOp::Close, FileOp::Truncate, FileOp::Replace, FileOp::Lock,
    FileOp::Mode};
// A fault from three input bytes: the kind of call (one of ops), which one of that kind
// (counted from 1) and whether it fails or moves fewer bytes.
ScheduledFault DecodeFault(uint8_t op, uint8_t nth, uint8_t kind, std::span<const FileOp> ops);
// Restarts the fault seam's counters and schedules every fault, counted from now on.
void ScheduleFaults(const std::vector<ScheduledFault>& faults);

// Runs the whole program: loads the library whose data file is at dataPath from the menu,
// then runs afterLoad (which must queue the rest of the script, down to the exit). Adds to
// broken what did not hold at exit: the exit itself, global blocks, descriptors.
void RunProgramOnLibrary(const std::string& dataPath, std::function<void()> afterLoad,
                         std::vector<std::string>* broken);
// Aborts, printing the heading and every rule broken, when one did not hold.
void AbortIfBroken(const std::string& heading, const std::vector<std::string>& broken);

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
