// The benchmarks' replacement of operator new and delete: counts every allocation and the
// bytes allocated and not yet freed, with their peak, so that a benchmark can report what
// an operation allocates and how much memory it holds at most.
#pragma once

#include <cstddef>

long AllocationCount();
size_t LiveBytes();
size_t PeakBytes();
// Starts the peak afresh from the bytes live now.
void ResetPeakBytes();
