// The body of the three small-picture targets: a library of one container, with its names
// file, from arbitrary bytes, viewed to its end and copied.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/library_state.h"

int FuzzSmallLibrary(LibraryFormat format, const uint8_t* data, size_t size);
