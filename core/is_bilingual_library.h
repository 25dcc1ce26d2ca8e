// The guard in front of every command that writes into a library: a library tied to a
// bilingual support set is never modified.
#pragma once

#include <cstdint>


// 1 when path holds "PICLIST." or "CHINESE." anywhere (in any letter case), or when the
// path's base with one of the support-file extensions names an ordinary file; else 0. An
// empty path gives 0 without a look at the disk.
int16_t IsBilingualLibrary(const char* path);
