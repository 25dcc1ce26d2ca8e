// The command line the command-line programs share: operands, and the options --force,
// --all, --jobs N, --quiet, --help and --version, with a program's own options beside them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

struct CommandLine {
    enum Action { Run, ShowHelp, ShowVersion, Misused } action = Misused;
    bool force = false;
    bool all = false;
    bool quiet = false;  // no line for what was done; problems are still reported
    unsigned jobs = 0;  // libraries done at once by --all; 0: one for each processor
    std::vector<std::string> operands;
    std::string problem;  // what is wrong with the command line, when Misused
};

// A switch of one program's own, such as --aspect: set to true when given.
struct CommandSwitch {
    const char* name;
    bool* given;
};

// A number option of one program's own, such as --scale N (or --scale=N): set to the number
// given, which must lie from least to most.
struct CommandNumber {
    const char* name;
    unsigned least;
    unsigned most;
    unsigned* given;
};

// Reads argv. Options may stand anywhere; "--" ends them, so that a file whose name begins
// with '-' can be named.
CommandLine ReadCommandLine(int argc, char** argv, std::initializer_list<CommandSwitch> own,
                            std::initializer_list<CommandNumber> numbers = {});

// The operands a program takes, named as its usage names them ("LIBRARY", "OUTPUT"): the
// first required of them must be given, the others may; with repeatLast the last may be
// given any number of times.
struct OperandNames {
    std::vector<const char*> names;
    size_t required;
    bool repeatLast = false;
};

// Misused, with problem, when operands are missing, too many or empty.
void CheckOperands(CommandLine& line, const OperandNames& operands);

// For a program that does one library, or a folder's with --all: a run of one library has
// nothing to share out among jobs, so --jobs without --all is a wrong command line.
void RefuseJobsWithoutAll(CommandLine& line);

// The "PROGRAM: PROBLEM" and "Try 'PROGRAM --help'." lines of a wrong command line.
void ReportMisuse(const char* program, const std::string& problem);

// The exit statuses of every command-line program: all its work done, some of it not done,
// a wrong command line.
constexpr int kDoneStatus = 0;
constexpr int kNotDoneStatus = 1;
constexpr int kMisusedStatus = 2;

// For --help, --version and a wrong command line: shows usage, the version line or the
// problem, sets status and gives true; false when the line asks for a run.
bool AnswerWithoutRunning(const CommandLine& line, const char* program, const char* usage,
                          int& status);
