// The entry point of artwheel-sheet: reads the command line, writes the sheets it names and
// says by its exit status whether every one of them was written.
#include <cstdio>

#include "app/sheet/sheet_font.h"
#include "app/sheet/sheet_options.h"
#include "app/sheet/write_folder_sheets.h"
#include "app/sheet/write_library_sheet.h"
#include "common/program.h"

namespace {

constexpr int kAllWritten = 0;
constexpr int kNotAllWritten = 1;
constexpr int kMisused = 2;

}  // namespace

int main(int argc, char** argv) {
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
    gFontData = kSheetFont;
    const bool written =
        options.action == SheetOptions::WriteFolder
            ? WriteFolderSheets(options.source, options.target, options.force)
            : WriteLibrarySheet(options.source, options.target, options.force);
    return written ? kAllWritten : kNotAllWritten;
}
