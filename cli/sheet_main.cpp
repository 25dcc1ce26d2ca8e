// The entry point of artwheel-sheet: its help text, its command line, and the sheets it
// names, saying by its exit status whether every one of them was written.
#include "cli/batch_run.h"
#include "cli/command_line.h"
#include "cli/command_messages.h"
#include "cli/sheet_font.h"
#include "cli/sheet_format.h"
#include "cli/write_folder_sheets.h"
#include "cli/write_library_sheet.h"
#include "core/write_contact_sheet.h"

namespace {

constexpr char kProgram[] = "artwheel-sheet";

const char* const kSheetUsage =
    "Usage: artwheel-sheet [--force] [--quiet] LIBRARY [OUTPUT]\n"
    "       artwheel-sheet [--force] [--quiet] [--jobs N] --all FOLDER [OUTDIR]\n"
    "       artwheel-sheet --help | --version\n"
    "\n"
    "Writes the contact sheet of a small-picture clip-art library as a one-bit image,\n"
    "1,056 pixels wide: a title band naming the library's files, then its pictures,\n"
    "eight to a band, each with its name. The sheet is the one ArtWheel's Export Library\n"
    "to BMP (F10) writes.\n"
    "\n"
    "LIBRARY is either file of an \"Old PrintShop\" (.DAT/.NAM), \"New PrintShop\"\n"
    "(.POG/.PNM) or \"Old PrintMaster\" (.SHP/.SDR) library. OUTPUT's extension names the\n"
    "format: .bmp (in any letter case) a BMP file, .png a PNG file of the same pixels;\n"
    "any other is refused. OUTPUT defaults to the picture-data file's name with .BMP,\n"
    "beside it.\n"
    "\n"
    "  --all     write a BMP sheet for each small-picture library in FOLDER, into OUTDIR\n"
    "            (default FOLDER; made when missing), each named after its picture-data\n"
    "            file with .BMP (with the whole name, as in DEMO.POG.BMP, where libraries\n"
    "            share a name)\n"
    "  --force   replace a sheet that exists already (only once the new one is complete);\n"
    "            only a file of the sheet's own format is replaced (a BMP file by a .bmp\n"
    "            sheet, a PNG file by a .png one), never a library file\n"
    "  --jobs N  write N sheets at once with --all (default: one for each processor)\n"
    "  --quiet   print no line for a sheet written, and no progress line; problems are\n"
    "            still reported\n"
    "  --help    show this text and exit\n"
    "  --version show the version and exit\n"
    "\n"
    "Problems are reported on standard error, each naming its file, in the folder's order\n"
    "with --all, which shows its progress on a terminal. The exit status is 0 when every\n"
    "sheet was written, 1 when one was not, 2 when the command line is wrong.\n";

// The command's own work buffer and export header template, made once for all its sheets as
// the program's start-up makes its own, so that both write the same bytes. A folder run's
// jobs run in processes of their own, each with its own copy.
SheetBuffers MakeSheetBuffers() {
    static BYTE workBuffer[kWorkBufferSize];
    static BYTE headerTemplate[kBitmapHeaderSize];
    InitialiseDisplayHeader(headerTemplate);
    return {workBuffer, headerTemplate, kSheetFont};
}

// OUTPUT must name a format the sheet is written in; OUTDIR of --all is a folder.
void CheckSheetName(CommandLine& line) {
    if (line.action != CommandLine::Run || line.all || line.operands.size() < 2) return;
    SheetFormat format;
    if (SheetFormatOfName(line.operands[1], format)) return;
    line.action = CommandLine::Misused;
    line.problem = "the OUTPUT must end in .bmp or .png: " + ShownPath(line.operands[1]);
}

}  // namespace

int main(int argc, char** argv) {
    SetCommandName(kProgram);
    CommandLine line = ReadCommandLine(argc, argv, {});
    RefuseJobsWithoutAll(line);
    CheckOperands(line, line.all ? OperandNames{{"FOLDER", "OUTDIR"}, 1}
                                 : OperandNames{{"LIBRARY", "OUTPUT"}, 1});
    CheckSheetName(line);
    int status = kDoneStatus;
    if (AnswerWithoutRunning(line, kProgram, kSheetUsage, status)) return status;
    SetResultsQuiet(line.quiet);
    const std::string target = line.operands.size() > 1 ? line.operands[1] : std::string();
    const SheetBuffers buffers = MakeSheetBuffers();
    const unsigned jobs = line.jobs != 0 ? line.jobs : DefaultJobCount();
    const bool written =
        line.all ? WriteFolderSheets(line.operands[0], target, line.force, jobs, buffers)
                 : WriteLibrarySheet(line.operands[0], target, line.force, buffers) ==
                       JobOutcome::Done;
    return written ? kDoneStatus : kNotDoneStatus;
}
