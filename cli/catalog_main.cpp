// The entry point of artwheel-catalog: its help text, its command line, and the catalog of
// the folder it names, saying by its exit status whether every library and the page were
// written.
#include "cli/batch_run.h"
#include "cli/command_line.h"
#include "cli/command_messages.h"
#include "cli/write_catalog.h"

namespace {

// main hands this one constant to both SetCommandName and AnswerWithoutRunning. The usage text
// spells the name out again, so a rename has to change both.
constexpr char kProgram[] = "artwheel-catalog";

// The text promises behaviour that is set elsewhere and has to change with it: twice the size is
// kShownScale, the limit of eight times is the cap in the page script's openLarge, #q= is what its
// queryOfAddress looks for, and the exit statuses are those main returns.
const char* const kCatalogUsage =
    "Usage: artwheel-catalog [--force] [--quiet] [--svg] [--jobs N] FOLDER [OUTDIR]\n"
    "       artwheel-catalog --help | --version\n"
    "\n"
    "Writes a catalog of every clip-art library in FOLDER, of all four formats, into\n"
    "OUTDIR (default: a folder named catalog in FOLDER, beside the libraries): a web page,\n"
    "index.html, that opens from the file system in any browser, with no server and no\n"
    "network, and the pictures it shows. The page has a heading for each library with its\n"
    "file and picture count, and every picture at twice its size, \"Old PrintPartner\"\n"
    "pictures at the height ArtWheel shows them, with its name and number under it. Type\n"
    "in the search box to show only the pictures whose names hold the text, letter case\n"
    "aside (index.html#q=TEXT opens with that search); the arrow keys move between the\n"
    "pictures, Enter or a click shows one up to eight times as large, Esc closes it.\n"
    "\n"
    "Each picture links to its PNG file, as artwheel-extract writes it, with the same name\n"
    "and an index.csv beside them, in a folder named after the library's picture-data file\n"
    "inside OUTDIR/pictures-a or OUTDIR/pictures-b: a run writes into the one the page in\n"
    "place does not show and puts the new index.html in place last, so that a run stopped\n"
    "at any moment leaves the old catalog or the new one, whole.\n"
    "\n"
    "  --force   replace the catalog in place\n"
    "  --quiet   report problems only\n"
    "  --svg     write beside each PNG file its traced SVG drawing, NNNN-NAME.svg, as\n"
    "            artwheel-extract --svg does, and offer it in the large view\n"
    "  --jobs N  do N libraries at once (default: one for each processor)\n"
    "  --help    show this text and exit\n"
    "  --version show the version and exit\n"
    "\n"
    "Nothing is written through a link inside OUTDIR (OUTDIR itself may be one). A library\n"
    "beside which an interrupted delete left X.DA$ or X.NA$ is refused until ArtWheel has\n"
    "loaded it, and left out of the page. Problems are reported on standard error, each\n"
    "naming its file, in the folder's order; a terminal shows the run's progress. The exit\n"
    "status is 0 when every library and the page were written, 1 when one was not, 2 when\n"
    "the command line is wrong.\n";

// FOLDER, then perhaps OUTDIR; a catalog is always of a whole folder, so --all is refused.
CommandLine ReadCatalogCommand(int argc, char** argv, CatalogOptions& options) {
    // --svg goes straight into options through the pointer given here, while --force comes back in
    // the line and is copied below.
    CommandLine line = ReadCommandLine(argc, argv, {{"--svg", &options.svg}});
    CheckOperands(line, OperandNames{{"FOLDER", "OUTDIR"}, 1});
    // Only a line that would otherwise run is turned into a misuse, so --help, --version or a
    // problem found earlier keeps its own answer.
    if (line.action == CommandLine::Run && line.all) {
        line.action = CommandLine::Misused;
        line.problem = "--all is not needed: a catalog is always of a whole folder";
    }
    options.force = line.force;
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    SetCommandName(kProgram);
    CatalogOptions options;
    const CommandLine line = ReadCatalogCommand(argc, argv, options);
    int status = kDoneStatus;
    // This has to come before the operands are read: a line that asks for help or is misused may
    // hold none, and operands[0] relies on CheckOperands having required FOLDER.
    if (AnswerWithoutRunning(line, kProgram, kCatalogUsage, status)) return status;
    SetResultsQuiet(line.quiet);
    const std::string folder = line.operands[0];
    const std::string target =
        line.operands.size() > 1 ? line.operands[1] : DefaultCatalogFolder(folder);
    // A job count of 0 stands for no --jobs on the line, and the processors then decide.
    const unsigned jobs = line.jobs != 0 ? line.jobs : DefaultJobCount();
    return WriteCatalog(folder, target, options, jobs) ? kDoneStatus : kNotDoneStatus;
}
