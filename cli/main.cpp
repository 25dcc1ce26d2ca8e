// The entry point of artwheel-sheet: reads the command line, writes the sheets it names and
// says by its exit status whether every one of them was written.
#include <cstdio>

#include "cli/batch_run.h"
#include "cli/command_messages.h"
#include "cli/sheet_font.h"
#include "cli/sheet_options.h"
#include "cli/write_folder_sheets.h"
#include "cli/write_library_sheet.h"
#include "core/write_contact_sheet.h"

namespace {

constexpr int kAllWritten = 0;
constexpr int kNotAllWritten = 1;
constexpr int kMisused = 2;

// The command's own work buffer and export header template, made once for all its sheets as
// the program's start-up makes its own, so that both write the same bytes. A folder run's
// jobs run in processes of their own, each with its own copy.
SheetBuffers MakeSheetBuffers() {
    static BYTE workBuffer[kWorkBufferSize];
    static BYTE headerTemplate[kBitmapHeaderSize];
    InitialiseDisplayHeader(headerTemplate);
    return {workBuffer, headerTemplate, kSheetFont};
}

}  // namespace

int main(int argc, char** argv) {
    SetCommandName("artwheel-sheet");
    const SheetOptions options = ReadSheetOptions(argc, argv);
    switch (options.action) {
        case SheetOptions::ShowHelp:
            std::fputs(kSheetUsage, stdout);
            return kAllWritten;
        case SheetOptions::ShowVersion:
            std::printf("artwheel-sheet (ArtWheel) %s\n", ARTWHEEL_VERSION);
            return kAllWritten;
        case SheetOptions::Misused:
            std::fprintf(stderr, "artwheel-sheet: %s\nTry 'artwheel-sheet --help'.\n",
                         options.problem.c_str());
            return kMisused;
        case SheetOptions::WriteLibrary:
        case SheetOptions::WriteFolder:
            break;
    }
    const SheetBuffers buffers = MakeSheetBuffers();
    const unsigned jobs = options.jobs != 0 ? options.jobs : DefaultJobCount();
    const bool written =
        options.action == SheetOptions::WriteFolder
            ? WriteFolderSheets(options.source, options.target, options.force, jobs, buffers)
            : WriteLibrarySheet(options.source, options.target, options.force, buffers) ==
                  JobOutcome::Done;
    return written ? kAllWritten : kNotAllWritten;
}
