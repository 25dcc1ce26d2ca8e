// The entry point of artwheel-extract: reads the command line, writes the pictures of the
// library or libraries it names and says by its exit status whether every one was written.
#include "cli/batch_run.h"
#include "cli/command_line.h"
#include "cli/command_messages.h"
#include "cli/extract_folder.h"
#include "cli/extract_library.h"
#include "cli/extract_options.h"

namespace {

constexpr char kProgram[] = "artwheel-extract";
constexpr int kAllWritten = 0;
constexpr int kNotAllWritten = 1;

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
    const CommandLine line = ReadExtractCommand(argc, argv, options);
    int status = 0;
    if (AnswerWithoutRunning(line, kProgram, kExtractUsage, status)) return status;
    const std::string target = line.operands.size() > 1 ? line.operands[1] : std::string();
    const unsigned jobs = line.jobs != 0 ? line.jobs : DefaultJobCount();
    const bool written = line.all ? ExtractFolder(line.operands[0], target, options, jobs)
                                  : ExtractOne(line.operands[0], target, options);
    return written ? kAllWritten : kNotAllWritten;
}
