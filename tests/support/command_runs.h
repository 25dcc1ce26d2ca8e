// Running a command-line program as a user runs it, from a test: its exit status and what
// it said on standard output and standard error.
#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_directory.h"

struct CommandRun {
    int status;  // the exit status; -1 when the program did not exit by itself
    std::string out;
    std::string err;
};

// Runs program with arguments (none of which holds a single quote), its output kept in
// files of scratch. limitBytes, when not 0, is about the largest file the program may write:
// a write beyond it fails, as on a full disk.
CommandRun RunCommand(const std::string& program, const TempDirectory& scratch,
                      const std::vector<std::string>& args, long limitBytes = 0);
