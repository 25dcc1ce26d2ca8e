// The entry point of artwheel-extract: its help text, its command line, and the pictures of
// the library or libraries it names, saying by its exit status whether every one was written.
#include "cli/batch_run.h"
#include "cli/command_line.h"
#include "cli/command_messages.h"
#include "cli/extract_folder.h"
#include "cli/extract_library.h"

namespace {

constexpr char kProgram[] = "artwheel-extract";
constexpr unsigned kLeastScale = 1;
constexpr unsigned kMostScale = 16;

const char* const kExtractUsage =
    "Usage: artwheel-extract [--force] [--quiet] [--aspect] [--scale N] LIBRARY [OUTDIR]\n"
    "       artwheel-extract [--force] [--quiet] [--aspect] [--scale N] [--jobs N]\n"
    "                        --all FOLDER [OUTDIR]\n"
    "       artwheel-extract --help | --version\n"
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
    "  --force   replace files that exist already, and remove the PNG files that an\n"
    "            earlier index.csv in the folder lists and the library no longer has\n"
    "  --jobs N  do N libraries at once with --all (default: one for each processor)\n"
    "  --quiet   print no line for a library done, and no progress line; problems are\n"
    "            still reported\n"
    "  --scale N write every pixel as an N x N block, N from 1 to 16 (after --aspect's\n"
    "            doubling); index.csv gives the sizes written\n"
    "  --help    show this text and exit\n"
    "  --version show the version and exit\n"
    "\n"
    "Every file is written without a name (or under a temporary one where the file system\n"
    "cannot) and takes its name once complete; index.csv comes last. A run that fails\n"
    "removes the files it made and names those it replaced. Nothing is written through a\n"
    "link inside OUTDIR (OUTDIR itself may be one). A library beside which an interrupted\n"
    "delete left X.DA$ or X.NA$ is refused until ArtWheel has loaded it.\n"
    "Problems are reported on standard error, each naming its file, in the folder's order\n"
    "with --all, which shows its progress on a terminal. The exit status is 0 when every\n"
    "picture was written, 1 when one was not, 2 when the command line is wrong.\n";

bool ExtractOne(const std::string& library, const std::string& target,
                const ExtractOptions& options) {
    const std::string folder = target.empty() ? DefaultPictureFolder(library) : target;
    if (folder.empty()) {
        ReportProblem(library, "no such library file");
        return false;
    }
    return ExtractLibrary(library, folder, options) == JobOutcome::Done;
}

}  // namespace

int main(int argc, char** argv) {
    SetCommandName(kProgram);
    ExtractOptions options;
    CommandLine line = ReadCommandLine(argc, argv, {{"--aspect", &options.aspect}},
                                       {{"--scale", kLeastScale, kMostScale, &options.scale}});
    CheckOperands(line, line.all ? OperandNames{{"FOLDER", "OUTDIR"}, 1}
                                 : OperandNames{{"LIBRARY", "OUTDIR"}, 1});
    options.force = line.force;
    int status = kDoneStatus;
    if (AnswerWithoutRunning(line, kProgram, kExtractUsage, status)) return status;
    QuietenResults(line.quiet);
    const std::string target = line.operands.size() > 1 ? line.operands[1] : std::string();
    const unsigned jobs = line.jobs != 0 ? line.jobs : DefaultJobCount();
    const bool written = line.all ? ExtractFolder(line.operands[0], target, options, jobs)
                                  : ExtractOne(line.operands[0], target, options);
    return written ? kDoneStatus : kNotDoneStatus;
}
