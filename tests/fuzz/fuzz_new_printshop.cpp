// Fuzz target: an arbitrary .POG/.PNM library (the names file's length, the names file, then
// the picture-data file), viewed to its end and copied.
#include "tests/fuzz/small_library_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzSmallLibrary(NewPrintShop, data, size);
}
