// The command line of artwheel-extract: one library and perhaps the folder for its
// pictures, or --all with a folder of libraries and perhaps the folder for theirs; --force,
// --aspect, --help and --version.
#pragma once

#include <string>

#include "cli/extract_library.h"

struct ExtractCommand {
    enum Action { ExtractOne, ExtractFolder, ShowHelp, ShowVersion, Misused } action = Misused;
    ExtractOptions options;
    std::string source;   // the library, or the folder of libraries
    std::string target;   // the folder for the pictures; empty: the default
    std::string problem;  // what is wrong with the command line, when Misused
};

ExtractCommand ReadExtractCommand(int argc, char** argv);

// The text of --help.
extern const char* const kExtractUsage;
