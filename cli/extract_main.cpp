// The entry point of artwheel-extract: its help text, its command line, and the pictures of
// the library or libraries it names, saying by its exit status whether every one was written.
#include "cli/batch_run.h"
#include "cli/command_line.h"
#include "cli/command_messages.h"
#include "cli/extract_folder.h"
#include "cli/extract_library.h"

namespace {

// Takes one extraction from the command line to the exit status. main reads the words into a
// CommandLine and an ExtractOptions, lets the checks and AnswerWithoutRunning settle whether there
// is anything to run, and then hands the operands either to ExtractFolder or, through ExtractOne,
// to ExtractLibrary. Either way comes back as one bool, which picks the status. The operands are
// used without a further check after that early return, so the order of the steps in main matters.
constexpr char kProgram[] = "artwheel-extract";
// Both limits are also written out in the help text (N from 1 to 16), so a change here needs one
// there. The block is square: at 16 one pixel becomes 256 in the PNG.
constexpr unsigned kLeastScale = 1;
constexpr unsigned kMostScale = 16;

// The tracing settings --svg names are those of cli/svg_encode.h, as the tests check.
const char* const kExtractUsage =
    "Usage: artwheel-extract [--force] [--quiet] [--aspect] [--scale N] [--svg]\n"
    "                        LIBRARY [OUTDIR]\n"
    "       artwheel-extract [--force] [--quiet] [--aspect] [--scale N] [--svg]\n"
    "                        [--jobs N] --all FOLDER [OUTDIR]\n"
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
    "(.GPH) file. OUTDIR defaults to a folder beside it named after the picture-data file\n"
    "with '-' for its dot: DEMO.DAT gives DEMO-DAT, DEMO.POG DEMO-POG, DEMO.GPH DEMO-GPH, so\n"
    "that no two libraries' folders and no library file share a name; artwheel-pack --all\n"
    "reads the library's name and format back from it.\n"
    "\n"
    "  --all     do every library in FOLDER, each into a folder of its own in OUTDIR\n"
    "            (default FOLDER), named as without --all (DEMO-DAT, DEMO-POG, ...)\n"
    "  --aspect  write \"Old PrintPartner\" pictures at the height ArtWheel shows them\n"
    "            (every row twice)\n"
    "  --svg     write beside each PNG, with its width and height, an SVG drawing of the\n"
    "            picture that prints sharp at any size, NNNN-NAME.svg: its outlines traced\n"
    "            by potrace with turdsize 0 (no dot is lost), alphamax 0.7 (corners stay\n"
    "            corners, slants become curves), opticurve on and opttolerance 0.2; black\n"
    "            on a transparent ground, titled with the picture's name. index.csv gains\n"
    "            an svg column with their file names\n"
    "  --force   replace files that exist already, and remove the PNG and SVG files that\n"
    "            an earlier index.csv in the folder lists and this run does not write\n"
    "  --jobs N  do N libraries at once with --all (default: one for each processor)\n"
    "  --quiet   print no line for a library done, and no progress line; problems are\n"
    "            still reported\n"
    "  --scale N write every pixel of the PNG files as an N x N block, N from 1 to 16\n"
    "            (after --aspect's doubling); index.csv gives the sizes written; the SVG\n"
    "            drawings keep the stored size, as they scale without loss\n"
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

// Extracts a single library, for a run without --all. An empty target stands for no OUTDIR, so an
// OUTDIR given as an empty argument leads to the default folder too.
bool ExtractOne(const std::string& library, const std::string& target,
                const ExtractOptions& options) {
    const std::string folder = target.empty() ? DefaultPictureFolder(library) : target;
    // Only the default can be empty here, as a target that was given is taken as it stands.
    // Stopping now keeps ExtractLibrary from being handed a folder without a name.
    if (folder.empty()) {
        ReportProblem(library, "no such library file");
        return false;
    }
    // Every outcome but Done counts as a failure for the exit status.
    return ExtractLibrary(library, folder, options) == JobOutcome::Done;
}

}  // namespace

int main(int argc, char** argv) {
    SetCommandName(kProgram);
    ExtractOptions options;
    // The tables hand over the addresses of fields in options, so it must be declared before this
    // call.
    CommandLine line = ReadCommandLine(argc, argv,
                                       {{"--aspect", &options.aspect}, {"--svg", &options.svg}},
                                       {{"--scale", kLeastScale, kMostScale, &options.scale}});
    RefuseJobsWithoutAll(line);
    CheckOperands(line, line.all ? OperandNames{{"FOLDER", "OUTDIR"}, 1}
                                 : OperandNames{{"LIBRARY", "OUTDIR"}, 1});
    // --force arrives in line rather than through the tables above, so it has to be copied before
    // options is passed on.
    options.force = line.force;
    int status = kDoneStatus;
    // From here on operands[0] is read without a look at the count, so a line without operands
    // must leave through this return. status serves this way out only.
    if (AnswerWithoutRunning(line, kProgram, kExtractUsage, status)) return status;
    SetResultsQuiet(line.quiet);
    const std::string target = line.operands.size() > 1 ? line.operands[1] : std::string();
    // Zero stands for no --jobs. The count matters to ExtractFolder alone; ExtractOne is not given
    // it.
    const unsigned jobs = line.jobs != 0 ? line.jobs : DefaultJobCount();
    const bool written = line.all ? ExtractFolder(line.operands[0], target, options, jobs)
                                  : ExtractOne(line.operands[0], target, options);
    return written ? kDoneStatus : kNotDoneStatus;
}
