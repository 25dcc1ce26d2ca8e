// Writing every picture of one library as a PNG file, with an index.csv that lists them,
// into a folder of its own.
#pragma once

#include <string>

#include "cli/batch_run.h"

struct ExtractOptions {
    bool force = false;   // existing files may be replaced
    bool aspect = false;  // PrintPartner pictures at the height the window shows them
};


// The folder a library's pictures go to by default: its picture-data file's stored name
// without its extension, beside it. Empty when that file is not there.
std::string DefaultPictureFolder(const std::string& libraryPath);

// Writes each picture of the library that libraryPath names (either file of a pair) to
// folder (created when missing) as NNNN-NAME.png, and index.csv. Refuses, before writing
// anything, when one of the files exists and options.force is not set. Done when every
// picture that has an area was written; every problem has been reported.
JobOutcome ExtractLibrary(const std::string& libraryPath, const std::string& folder,
                          const ExtractOptions& options);
