// The entry point of artwheel-extract: reads the command line, writes the pictures of the
// library or libraries it names and says by its exit status whether every one was written.
#include <cstdio>

#include "cli/extract_library.h"
#include "cli/extract_options.h"
#include "cli/run_messages.h"

namespace {

constexpr int kAllWritten = 0;
constexpr int kNotAllWritten = 1;
constexpr int kMisused = 2;

bool ExtractOne(const ExtractCommand& command) {
    RunMessages messages;
    std::string folder = command.target;
    if (folder.empty()) folder = DefaultPictureFolder(command.source);
    bool written = false;
    if (folder.empty()) {
        AddProblem(messages, kExtractProgram, command.source, "no such library file");
    } else {
        written = ExtractLibrary(command.source, folder, command.options, messages);
    }
    PrintMessages(messages);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    const ExtractCommand command = ReadExtractCommand(argc, argv);
    switch (command.action) {
        case ExtractCommand::ShowHelp:
            std::fputs(kExtractUsage, stdout);
            return kAllWritten;
        case ExtractCommand::ShowVersion:
            std::printf("%s (ArtWheel) %s\n", kExtractProgram, ARTWHEEL_VERSION);
            return kAllWritten;
        case ExtractCommand::Misused:
            std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kExtractProgram,
                         command.problem.c_str(), kExtractProgram);
            return kMisused;
        case ExtractCommand::ExtractOne:
        case ExtractCommand::ExtractFolder:
            break;
    }
    return ExtractOne(command) ? kAllWritten : kNotAllWritten;
}
