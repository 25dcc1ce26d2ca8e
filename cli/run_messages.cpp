// Problems of a command-line run, one line each in the form the programs share, and their
// printing once the run of their library has ended.
#include "cli/run_messages.h"

#include <cstdio>

void AddProblem(RunMessages& messages, const char* program, const std::string& file,
                const std::string& reason) {
    messages.problems += std::string(program) + ": " + file + ": " + reason + "\n";
}

void PrintMessages(RunMessages& messages) {
    std::fputs(messages.output.c_str(), stdout);
    std::fflush(stdout);
    std::fputs(messages.problems.c_str(), stderr);
    messages = RunMessages{};
}
