// The files of a library named by any one of them: the format its extension gives and the
// paths of its picture-data and names files, as opening and the sheet command derive them.
#pragma once

#include "common/library_format.h"
#include "common/path_capacity.h"

// The format whose picture-data or names file has the extension of path's file name,
// letter case aside; false when no format has that extension.
bool FormatOfLibraryFile(const char* path, LibraryFormat* format);

// Sets format, dataPath and namesPath (buffers of kPathCapacity bytes) from path: its base
// with the format's upper-case extensions. An extension of no format, or none, is read as
// an Old PrintShop library. False, with both paths empty, when path or a name built from it
// does not fit.
bool DeriveLibraryPaths(const char* path, LibraryFormat* format, char* dataPath,
                        char* namesPath);
