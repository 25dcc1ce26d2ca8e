// The test for an existing ordinary file that also gives its stored name, as the host's
// rules find it whatever its letter case.
#pragma once

#include <cstdint>

// 1 when path names an existing ordinary file; its stored name (no directory) goes to
// foundName, a buffer of kDosNameCapacity bytes, when one is given.
int16_t FileExists(const char* path, char* foundName);
