// artwheel-sheet's command line, read as every command-line program reads its own, and its
// help text.
#include "cli/sheet_options.h"

#include "cli/command_line.h"

// The header declares this pointer extern, which lets other files use it; a const pointer defined
// without that declaration would be private to this file. The defaults and exit statuses in the
// text are plain words, so a change to the behaviour has to be made here too.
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

// Turns the shared CommandLine into this program's own options. The operands are checked before
// they are read, and a wrong line comes back as Misused with its problem text, nothing being
// printed here.
SheetOptions ReadSheetOptions(int argc, char** argv) {
    CommandLine line = ReadCommandLine(argc, argv, {});
    CheckOperands(line, line.all ? OperandNames{{"FOLDER", "OUTDIR"}, 1}
                                 : OperandNames{{"LIBRARY", "OUTPUT"}, 1});
    SheetOptions options;
    // These are copied before the switch so that every return carries them. A jobs value of 0 is
    // passed on as it is, still meaning one for each processor.
    options.force = line.force;
    options.jobs = line.jobs;
    options.problem = line.problem;
    // Help, version and misuse return early with source and target empty, since their lines may
    // have no operands to read.
    switch (line.action) {
        case CommandLine::ShowHelp:
            options.action = SheetOptions::ShowHelp;
            return options;
        case CommandLine::ShowVersion:
            options.action = SheetOptions::ShowVersion;
            return options;
        case CommandLine::Misused:
            options.action = SheetOptions::Misused;
            return options;
        case CommandLine::Run:
            break;
    }
    options.action = line.all ? SheetOptions::WriteFolder : SheetOptions::WriteLibrary;
    // This relies on CheckOperands having refused a line without a first operand.
    options.source = line.operands[0];
    // With one operand the target stays empty, which stands for the default. So "--all FOLDER
    // OUTDIR" gives WriteFolder with both set, and "LIBRARY" alone gives WriteLibrary with only a
    // source.
    if (line.operands.size() == 2) options.target = line.operands[1];
    return options;
}
