// How the file services consult the fault seam: once a test has armed it, every call of a
// kind is counted, and the one a test scheduled learns how it must fail. Private to the core.
#pragma once

#include <cstddef>

#include "platform/file_faults.h"

enum class FaultOutcome { None, Fail, Shorten };

// Called first thing by every counted service, whatever its arguments.
FaultOutcome CountFileOp(FileOp op);

// Whether a test has made the file system one without unnamed files.
bool NoUnnamedFiles();

// The bytes a read or write may move under this outcome (half of them when shortened).
inline size_t AllowedBytes(FaultOutcome outcome, size_t count) {
    return outcome == FaultOutcome::Shorten ? count / 2 : count;
}
