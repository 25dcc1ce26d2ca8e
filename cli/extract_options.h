// The command line of artwheel-extract: one library and perhaps the folder for its
// pictures, or --all with a folder of libraries and perhaps the folder for theirs; --force,
// --aspect, --help and --version.
#pragma once

#include "cli/command_line.h"
#include "cli/extract_library.h"

// Reads argv into line and options: one or two operands (LIBRARY or FOLDER, then OUTDIR).
CommandLine ReadExtractCommand(int argc, char** argv, ExtractOptions& options);

// The text of --help.
extern const char* const kExtractUsage;
