// The command line the command-line programs share: operands, and the options --force,
// --all, --jobs N, --help and --version, with a program's own switches beside them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

struct CommandLine {
    enum Action { Run, ShowHelp, ShowVersion, Misused } action = Misused;
    bool force = false;
    bool all = false;
    unsigned jobs = 0;  // libraries done at once by --all; 0: one for each processor
    std::vector<std::string> operands;
    std::string problem;  // what is wrong with the command line, when Misused
};

// A switch of one program's own, such as --aspect: set to true when given.
struct CommandSwitch {
    const char* name;
    bool* given;
};

// Reads argv. Options may stand anywhere; "--" ends them, so that a file whose name begins
// with '-' can be named. An empty operand is a mistake. --force, --all and --jobs are
// options only for a program that does folder runs (folderRuns).
CommandLine ReadCommandLine(int argc, char** argv, std::initializer_list<CommandSwitch> own,
                            bool folderRuns = true);

// Misused, with problem, when the operands are fewer than least or more than most.
void CheckOperandCount(CommandLine& line, size_t least, size_t most, const char* firstName);

// The "PROGRAM: PROBLEM" and "Try 'PROGRAM --help'." lines of a wrong command line.
void ReportMisuse(const char* program, const std::string& problem);
