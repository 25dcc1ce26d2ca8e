// Reading artwheel-extract's command line. Options may stand anywhere; "--" ends them, so
// that a file whose name begins with '-' can be named.
#include "cli/extract_options.h"

#include <string_view>
#include <vector>

// Turns argv into an ExtractCommand in one pass, without printing anything. The loop sets option
// fields and collects the operands as it meets them; only after the last word are they counted and
// the first one taken as a library or a folder. Misuse builds the answer for a line that cannot be
// run, and each way out returns a command, so the caller has a single result to look at.
const char* const kExtractUsage =
    "Usage: artwheel-extract [--force] [--aspect] LIBRARY [OUTDIR]\n"
    "       artwheel-extract [--force] [--aspect] --all FOLDER [OUTDIR]\n"
    "\n"
    "Writes each picture of a clip-art library as a one-bit PNG file, black ink on white\n"
    "at the picture's stored size, named NNNN-NAME.png (its number, zero-padded to the\n"
    "library's count, and its name in UTF-8, with the characters that file names may not\n"
    "hold replaced by '_'), and an index.csv that lists every picture: its number, name,\n"
    "file name, width and height. A PrintPartner picture without area gets no PNG, only\n"
    "its line in index.csv.\n"
    "\n"
    "LIBRARY is either file of an \"Old PrintShop\" (.DAT/.NAM), \"New PrintShop\"\n"
    "(.POG/.PNM) or \"Old PrintMaster\" (.SHP/.SDR) library, or an \"Old PrintPartner\"\n"
    "(.GPH) file. OUTDIR defaults to a folder named after the picture-data file, without\n"
    "its extension, beside it.\n"
    "\n"
    "  --all     do every library in FOLDER, each into a folder of its own in OUTDIR\n"
    "            (default FOLDER), named after its picture-data file without its\n"
    "            extension (with the whole name, as in DEMO.POG, where libraries share one)\n"
    "  --aspect  write \"Old PrintPartner\" pictures at the height ArtWheel shows them\n"
    "            (every row twice)\n"
    "  --force   replace files that exist already\n"
    "  --help    show this text and exit\n"
    "  --version show the version and exit\n"
    "\n"
    "Every file is written under a temporary name and renamed into place once complete.\n"
    "Problems are reported on standard error, each naming its file. The exit status is 0\n"
    "when every picture was written, 1 when one was not, 2 when the command line is wrong.\n";

namespace {

// Starts from a fresh command, so options read before the mistake are dropped and only problem is
// filled in.
ExtractCommand Misuse(std::string problem) {
    ExtractCommand command;
    command.problem = std::move(problem);
    return command;
}

}  // namespace

ExtractCommand ReadExtractCommand(int argc, char** argv) {
    ExtractCommand command;
    bool folder = false;
    bool optionsEnded = false;
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // The length test keeps argument[0] off an empty word and makes a lone "-" an operand.
        // After "--" every word is an operand, even a second "--".
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            operands.emplace_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            // Returns at once, so later words go unread: --help --bogus shows the help, while
            // --bogus --help is misuse.
            command.action = ExtractCommand::ShowHelp;
            return command;
        } else if (argument == "--version") {
            command.action = ExtractCommand::ShowVersion;
            return command;
        } else if (argument == "--force" || argument == "-f") {
            command.options.force = true;
        } else if (argument == "--aspect") {
            command.options.aspect = true;
        } else if (argument == "--all") {
            // Only noted here, so --all may also follow its folder, as in LIBS --all.
            folder = true;
        } else {
            return Misuse("unknown option " + std::string(argument));
        }
    }
    if (operands.empty()) return Misuse(folder ? "no FOLDER given" : "no LIBRARY given");
    // The third operand is the one named: A B C D reports C.
    if (operands.size() > 2) return Misuse("too many arguments: " + operands[2]);
    command.action = folder ? ExtractCommand::ExtractFolder : ExtractCommand::ExtractOne;
    command.source = operands[0];
    // With a single operand, target keeps its initial value.
    if (operands.size() == 2) command.target = operands[1];
    return command;
}
