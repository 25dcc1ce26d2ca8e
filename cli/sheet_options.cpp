// Reading artwheel-sheet's command line. Options may stand anywhere; "--" ends them, so
// that a file whose name begins with '-' can be named.
#include "cli/sheet_options.h"

#include <string_view>
#include <vector>

const char* const kSheetUsage =
    "Usage: artwheel-sheet [--force] LIBRARY [OUTPUT]\n"
    "       artwheel-sheet [--force] [--jobs N] --all FOLDER [OUTDIR]\n"
    "\n"
    "Writes the contact sheet of a small-picture clip-art library as a one-bit BMP file,\n"
    "1,056 pixels wide: a title band naming the library's files, then its pictures,\n"
    "eight to a band, each with its name. The sheet is the one ArtWheel's Export Library\n"
    "to BMP (F10) writes.\n"
    "\n"
    "LIBRARY is either file of an \"Old PrintShop\" (.DAT/.NAM), \"New PrintShop\"\n"
    "(.POG/.PNM) or \"Old PrintMaster\" (.SHP/.SDR) library. OUTPUT defaults to the\n"
    "picture-data file's name with .BMP, beside it.\n"
    "\n"
    "  --all     write a sheet for each small-picture library in FOLDER, into OUTDIR\n"
    "            (default FOLDER), each named after its picture-data file with .BMP\n"
    "            (with the whole name, as in DEMO.POG.BMP, where libraries share a name)\n"
    "  --force   replace a sheet that exists already (only once the new one is complete);\n"
    "            a library file or a file that is not a BMP file is never replaced\n"
    "  --jobs N  write N sheets at once with --all (default: one for each processor)\n"
    "  --help    show this text and exit\n"
    "  --version show the version and exit\n"
    "\n"
    "Problems are reported on standard error, each naming its file, in the folder's order\n"
    "with --all, which shows its progress on a terminal. The exit status is 0 when every\n"
    "sheet was written, 1 when one was not, 2 when the command line is wrong.\n";

namespace {

SheetOptions Misuse(std::string problem) {
    SheetOptions options;
    options.problem = std::move(problem);
    return options;
}

constexpr unsigned kMostJobs = 1024;
constexpr std::string_view kJobsIs = "--jobs=";

// A number of jobs from 1 to kMostJobs; 0 when text is none.
unsigned ReadJobCount(std::string_view text) {
    unsigned count = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        count = count * 10 + static_cast<unsigned>(c - '0');
        if (count > kMostJobs) return 0;
    }
    return count;
}

}  // namespace

SheetOptions ReadSheetOptions(int argc, char** argv) {
    SheetOptions options;
    bool folder = false;
    bool optionsEnded = false;
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            operands.emplace_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            options.action = SheetOptions::ShowHelp;
            return options;
        } else if (argument == "--version") {
            options.action = SheetOptions::ShowVersion;
            return options;
        } else if (argument == "--force" || argument == "-f") {
            options.force = true;
        } else if (argument == "--all") {
            folder = true;
        } else if (argument == "--jobs" || argument == "-j" || argument.starts_with(kJobsIs)) {
            const bool joined = argument.starts_with(kJobsIs);
            if (!joined && i + 1 == argc) return Misuse("--jobs needs a number");
            const std::string_view count = joined ? argument.substr(kJobsIs.size()) : argv[++i];
            options.jobs = ReadJobCount(count);
            if (options.jobs == 0) {
                return Misuse("--jobs needs a number from 1 to " + std::to_string(kMostJobs) +
                              ", not " + std::string(count));
            }
        } else {
            return Misuse("unknown option " + std::string(argument));
        }
    }
    if (operands.empty()) return Misuse(folder ? "no FOLDER given" : "no LIBRARY given");
    if (operands.size() > 2) return Misuse("too many arguments: " + operands[2]);
    const char* const targetName = folder ? "OUTDIR" : "OUTPUT";
    if (operands[0].empty()) return Misuse(folder ? "the FOLDER is empty" : "the LIBRARY is empty");
    if (operands.size() == 2 && operands[1].empty()) {
        return Misuse(std::string("the ") + targetName + " is empty");
    }
    options.action = folder ? SheetOptions::WriteFolder : SheetOptions::WriteLibrary;
    options.source = operands[0];
    if (operands.size() == 2) options.target = operands[1];
    return options;
}
