// The command line of artwheel-sheet: one library and perhaps its sheet's path, or --all
// with a folder and perhaps the folder for the sheets; --force, --jobs, --help and --version.
#pragma once

#include <string>

struct SheetOptions {
    enum Action { WriteLibrary, WriteFolder, ShowHelp, ShowVersion, Misused } action = Misused;
    bool force = false;     // an existing sheet may be replaced
    unsigned jobs = 0;      // libraries written at once by --all; 0: one for each processor
    std::string source;     // the library, or the folder of libraries
    std::string target;     // the sheet, or the folder for the sheets; empty: the default
    std::string problem;    // what is wrong with the command line, when Misused
};

SheetOptions ReadSheetOptions(int argc, char** argv);

// The text of --help.
extern const char* const kSheetUsage;
