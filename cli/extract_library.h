// Writing every picture of one library as a PNG file (and an SVG drawing beside it), with an
// index.csv that lists them, into a folder of its own.
#pragma once

#include <string>

#include "cli/batch_run.h"
#include "cli/output_folder.h"

struct ExtractOptions {
    bool force = false;   // existing files may be replaced
    bool aspect = false;  // .GPH pictures at the height the window shows them
    bool svg = false;     // an SVG drawing beside each PNG
    unsigned scale = 1;   // each pixel of a PNG a scale x scale block (after aspect)
};


// The folder a library's pictures go to by default: its picture-data file's stored name with
// '-' for the dot (DEMO.POG gives DEMO-POG), beside it; --all names each folder the same.
// Empty when that file is not there.
std::string DefaultPictureFolder(const std::string& libraryPath);

// Writes each picture of the library that libraryPath names (either file of a pair) to
// folder (created when missing) as NNNN-NAME.png (and NNNN-NAME.svg with options.svg), and
// index.csv, all from one reading of the library. Refuses, leaving the folder as it was, when
// one of the files exists and options.force is not set; with it, the files an earlier
// index.csv there lists that this run does not write are removed. A run that fails takes
// back the files it made and names those it replaced. Done when every picture that has an
// area was written; every problem has been reported.
JobOutcome ExtractLibrary(const std::string& libraryPath, const std::string& folder,
                          const ExtractOptions& options);
// The same into a place, which a folder run gives as an entry of its folder.
JobOutcome ExtractLibraryAt(const std::string& libraryPath, const OutputPlace& place,
                            const ExtractOptions& options);
