// The command line of artwheel-catalog: a folder of libraries and perhaps the folder for
// its catalog; --force, --quiet, --svg, --jobs N, --help and --version.
#pragma once

#include "cli/command_line.h"
#include "cli/write_catalog.h"

// Reads argv into line and options: FOLDER, then perhaps OUTDIR. quiet is set by --quiet.
CommandLine ReadCatalogCommand(int argc, char** argv, CatalogOptions& options, bool& quiet);

// The text of --help.
extern const char* const kCatalogUsage;
