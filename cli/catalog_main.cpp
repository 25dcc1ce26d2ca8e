// The entry point of artwheel-catalog: reads the command line, writes the catalog of the
// folder it names and says by its exit status whether every library and the page were.
#include "cli/batch_run.h"
#include "cli/catalog_options.h"
#include "cli/command_line.h"
#include "cli/command_messages.h"
#include "cli/write_catalog.h"

namespace {

constexpr char kProgram[] = "artwheel-catalog";
constexpr int kAllWritten = 0;
constexpr int kNotAllWritten = 1;

}  // namespace

int main(int argc, char** argv) {
    SetCommandName(kProgram);
    CatalogOptions options;
    bool quiet = false;
    const CommandLine line = ReadCatalogCommand(argc, argv, options, quiet);
    int status = 0;
    if (AnswerWithoutRunning(line, kProgram, kCatalogUsage, status)) return status;
    SetResultsQuiet(quiet);
    const std::string folder = line.operands[0];
    const std::string target =
        line.operands.size() > 1 ? line.operands[1] : DefaultCatalogFolder(folder);
    const unsigned jobs = line.jobs != 0 ? line.jobs : DefaultJobCount();
    return WriteCatalog(folder, target, options, jobs) ? kAllWritten : kNotAllWritten;
}
