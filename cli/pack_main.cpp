// The entry point of artwheel-pack: its help text, its command line, and the images it
// appends to the library it names, saying by its exit status whether they were appended.
#include "cli/batch_run.h"
#include "cli/command_line.h"
#include "cli/command_messages.h"
#include "cli/pack_folder.h"
#include "cli/pack_library.h"

namespace {

// Serves twice: as the name set for the command's messages and as the one handed to
// AnswerWithoutRunning.
constexpr char kProgram[] = "artwheel-pack";

// Plain text that nothing ties to the code: the operand counts given to CheckOperands, the 88 x 52
// size DecodeSmallPicturePng demands and the extensions PackFormat accepts are repeated here by
// hand, so a change to one of them needs the same change here.
const char* const kPackUsage =
    "Usage: artwheel-pack [--quiet] LIBRARY IMAGE...\n"
    "       artwheel-pack [--quiet] [--jobs N] --all FOLDER [OUTDIR]\n"
    "       artwheel-pack --help | --version\n"
    "\n"
    "Appends PNG images, in the order given, to a clip-art library, made when new. The\n"
    "extension of LIBRARY names its format: .DAT or .NAM an \"Old PrintShop\" library (the\n"
    "picture-data file LIBRARY.DAT and the names file LIBRARY.NAM), .POG or .PNM a \"New\n"
    "PrintShop\" one, .SHP or .SDR an \"Old PrintMaster\" one; a name without one of these\n"
    "extensions is an \"Old PrintShop\" library's. An \"Old PrintShop\" library is\n"
    "appended to; a .POG or .SHP library is made new only, its header and the bytes before\n"
    "and after each picture zero, and one that stands already is refused. Each image must\n"
    "be a PNG of exactly 88 x 52 pixels, of any colour type: a pixel darker than half grey\n"
    "is ink, a transparent one white. Its picture's name is the one index.csv beside it\n"
    "gives it (as artwheel-extract writes it), else its file name without the extension\n"
    "and without the number extract puts before it (0007-STAR.png gives STAR), in the\n"
    "libraries' code page and cut to 16 characters.\n"
    "\n"
    "Every image is checked before anything is written: if one is no PNG, is damaged or\n"
    "has another size, nothing is appended. A library of a bilingual support set is never\n"
    "changed. The library's two files are appended to in step, under a lock, and cut back\n"
    "to their lengths before the run when a write fails. A record beside them (LIBRARY.AP$,\n"
    "LIBRARY.PA$ for a .POG, LIBRARY.SA$ for a .SHP) stands while they are written: the\n"
    "next append to the library, or the next program to open or read it, undoes an append\n"
    "that was killed, or keeps it when it was written whole, and says which. A file of the\n"
    "library reached through a link is appended to only when the link ends at a file of\n"
    "its role (a .DAT or a .NAM file, and so on).\n"
    "\n"
    "  --all     pack the images of each folder in FOLDER into a new library in OUTDIR\n"
    "            (default FOLDER) named and in the format the folder's name gives, as\n"
    "            artwheel-extract names them: DEMO-POG (or DEMO.POG) gives DEMO.POG and\n"
    "            DEMO.PNM, DEMO-SHP DEMO.SHP and DEMO.SDR, DEMO-DAT DEMO.DAT and DEMO.NAM,\n"
    "            any other NAME NAME.DAT and NAME.NAM; a folder of an \"Old PrintPartner\"\n"
    "            library's pictures (DEMO-GPH) is named and skipped. It makes new\n"
    "            libraries only: one that stands already is named and left as it is, and\n"
    "            the exit status is 1\n"
    "  --jobs N  pack N folders at once with --all (default: one for each processor)\n"
    "  --quiet   print no line for a library done, and no progress line; problems are\n"
    "            still reported\n"
    "  --help    show this text and exit\n"
    "  --version show the version and exit\n"
    "\n"
    "Problems are reported on standard error, each naming its file, in the folder's order\n"
    "with --all, which shows its progress on a terminal. The exit status is 0 when every\n"
    "image was appended, 1 when one was not, 2 when the command line is wrong.\n";

}  // namespace

// Mistakes found in the command line are gathered in line first and answered in one place; past
// that point the operand counts hold, and the bool from PackFolders or PackImages alone decides
// between the two exit statuses.
int main(int argc, char** argv) {
    // Set before anything that may report a problem.
    SetCommandName(kProgram);
    CommandLine line = ReadCommandLine(argc, argv, {});
    // The shared command line reader knows --force, so it is turned into misuse here, ahead of
    // AnswerWithoutRunning, which acts on it.
    if (line.force) {
        line.action = CommandLine::Misused;
        line.problem = "--force has no use: packing appends and replaces nothing";
    }
    RefuseJobsWithoutAll(line);
    // The number is the fewest operands allowed: FOLDER alone will do with --all, while a plain
    // run needs LIBRARY and at least one IMAGE, the true letting IMAGE repeat. The unchecked
    // operands[0] and begin() + 1 below rely on this.
    CheckOperands(line, line.all ? OperandNames{{"FOLDER", "OUTDIR"}, 1}
                                 : OperandNames{{"LIBRARY", "IMAGE"}, 2, true});
    int status = kDoneStatus;
    // Help, version and misuse end here, with the status the call has put in status, before any
    // file is touched.
    if (AnswerWithoutRunning(line, kProgram, kPackUsage, status)) return status;
    SetResultsQuiet(line.quiet);
    if (line.all) {
        // An empty target makes PackFolders put the libraries in FOLDER itself.
        const std::string target = line.operands.size() > 1 ? line.operands[1] : std::string();
        // Zero stands for no --jobs given.
        const unsigned jobs = line.jobs != 0 ? line.jobs : DefaultJobCount();
        return PackFolders(line.operands[0], target, jobs) ? kDoneStatus : kNotDoneStatus;
    }
    // With DEMO.DAT A.png B.png, operands[0] is the library and images holds A.png and B.png;
    // their order becomes the order of the records.
    const std::vector<std::string> images(line.operands.begin() + 1, line.operands.end());
    // The target is left at AnyPair, so an "Old PrintShop" library that stands already is appended
    // to, where --all makes new ones only. One refused image makes the status kNotDoneStatus with
    // nothing appended.
    return PackImages(line.operands[0], images) ? kDoneStatus : kNotDoneStatus;
}
