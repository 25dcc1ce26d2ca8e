// How long a path may be: host paths are longer than DOS ones, and every path buffer of both
// programs is sized by this one figure.
#pragma once

#include <cstddef>

// Every path buffer holds this many bytes, terminator included; a path that does not fit is
// refused with a message, never cut.
constexpr size_t kPathCapacity = 1024;
